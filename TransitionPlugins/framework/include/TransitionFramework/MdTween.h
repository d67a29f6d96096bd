// MdTween: one frame range of a sprite with its key-frame values; MdTweens: a sprite's ordered tweens.
#pragma once

#include "TransitionFramework/MdTweenValue.h"

#include <any>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Velmora {

// Covers first to last frame inclusive and holds one MdTweenValue pair per key (8-bit keys, byte-wise
// ordered). Values are owned; a later value under a key replaces the earlier one. One thread at a time.
class MdTween {
public:
    // Frames first to last; MdTween(last) starts at frame 1. No values at first.
    MdTween(int first, int last) : m_firstFrame(first), m_lastFrame(last) {}
    explicit MdTween(int last) : MdTween(1, last) {}
    virtual ~MdTween();

    int GetFirstFrame() const { return m_firstFrame; }
    int GetLastFrame() const { return m_lastFrame; }
    bool Contains(int frame) const { return m_firstFrame <= frame && frame <= m_lastFrame; }
    // Moves the tween to start at `frame`, keeping last - first.
    void SetStart(int frame);

    template <class T> void SetValue(const std::string& key, const T& from, const T& to) {
        m_values[key] = MdTweenValue<T>{from, to};
    }
    template <class T> void SetValue(const std::string& key, const T& value) { SetValue(key, value, value); }
    bool HasValue(const std::string& key) const { return m_values.count(key) != 0; }
    // True and the stored pair when `key` holds a value of exactly type T; false, `out` unchanged, when
    // the key is missing or holds another type.
    template <class T> bool GetValue(const std::string& key, MdTweenValue<T>& out) const {
        auto found = m_values.find(key);
        if (found == m_values.end()) {
            return false;
        }
        const auto* value = std::any_cast<MdTweenValue<T>>(&found->second);
        if (value == nullptr) {
            return false;
        }
        out = *value;
        return true;
    }

    // A new tween with the same frames and copies of all values, owned by the caller.
    virtual std::unique_ptr<MdTween> Clone() const;

private:
    int m_firstFrame;
    int m_lastFrame;
    std::map<std::string, std::any> m_values;
};

// The owned, ordered tweens of a sprite.
class MdTweens {
public:
    MdTweens() = default;
    MdTweens(const MdTweens&) = delete;
    MdTweens& operator=(const MdTweens&) = delete;
    virtual ~MdTweens();

    // Appends and takes ownership; returns the tween's 0-based index.
    int Add(std::unique_ptr<MdTween> tween);
    int GetCount() const { return static_cast<int>(m_tweens.size()); }
    MdTween& operator[](int index) const { return *m_tweens[static_cast<size_t>(index)]; }
    bool IsEmpty() const { return m_tweens.empty(); }
    // The first tween in list order that contains `frame`, or null.
    MdTween* Find(int frame) const;
    // Replaces the tweens by deep copies of `other`'s.
    void CopyFrom(const MdTweens& other);
    // Lays the tweens end to end in list order from frame `first`; returns the frame after the last.
    int Chain(int first);

private:
    std::vector<std::unique_ptr<MdTween>> m_tweens;
};

} // namespace Velmora
