// The source map: which sources this machine offers (the source mask), one source object per scheme
// word, and the lazy proxies that make an expensive source on its first use.
#pragma once

#include "sources/PKRContentsSource.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace Velmora {

// Makes a source for a contents type; null when the source cannot be made.
using PKRSourceMaker = std::function<std::unique_ptr<PKRContentsSource>(uint32_t contentsType)>;

// The makers of the sources a map may create. A kind without a maker makes no source and stays
// unregistered; the library's own table (PKRDefaultSourceMakers) holds the sources built so far.
struct PKRSourceMakers {
    PKRSourceMaker explorer;        // "file" and "expl"
    PKRSourceMaker recordings;      // "mcertv"
    PKRSourceMaker camera;          // "dcf"
    PKRSourceMaker dvd;             // "vob"
    PKRSourceMaker recorder;        // inner source of the proxy under "hb"
    PKRSourceMaker networkRecorder; // inner source of the proxy under "nvrc" and "qs"
    PKRSourceMaker mediaServer;     // inner source of the proxy under "qs"
};

PKRSourceMakers PKRDefaultSourceMakers();

// A source whose real source is made on its first use; it forwards to it and passes its reports on
// as its own.
class PKRLazySource : public PKRContentsSource, public PKRSourceObserver {
public:
    PKRLazySource(uint32_t contentsType, PKRSourceMaker maker);
    ~PKRLazySource() override;

    HRESULT GetChildren(std::list<std::u16string>* urls, const char16_t* url) override;
    HRESULT GetPropertiesOfUrls(std::list<PKRPropertySet>* sets,
                                const std::list<std::u16string>* urls) override;
    HRESULT GetProperties(PKRPropertySet* set, const char16_t* url) override;
    HRESULT GetPropertyStrings(std::list<std::u16string>* texts, int32_t id, const char16_t* url) override;
    HRESULT GetPropertyText(std::u16string* text, int32_t id, const char16_t* url) override;
    bool Exists(const char16_t* url) override;
    HRESULT Copy(const char16_t* destination, const char16_t* url, int32_t extra) override;
    HRESULT CopyMany(const std::list<std::u16string>* destinations,
                     const std::list<std::u16string>* urls) override;
    HRESULT CancelCopy(const char16_t* url) override;
    HRESULT Unlock(const char16_t* url, const char16_t* password, int32_t extra) override;
    void SetContentsType(uint32_t contentsType) override;
    // Watching waits for the source's first real use: 0 without forwarding.
    HRESULT Watch(const char16_t* url, bool subtree) override;
    HRESULT StopWatching(const char16_t* url) override;

    // The real source, made on the first call (once, whichever threads call first); null when it
    // cannot be made.
    PKRContentsSource* GetInner();
    // Watch (URL) of the real source without its sub-tree.
    HRESULT WatchFlat(const char16_t* url);
    // Whether the real source exists yet.
    bool HasInner();

    void OnSourceNotify(PKRContentsSource* source, PKRNotification notification) override;

private:
    std::once_flag made_;
    PKRSourceMaker maker_;
    std::unique_ptr<PKRContentsSource> inner_;
};

class PKRSourceMap {
public:
    // Computes the source mask from this machine's probes; makes no source yet.
    explicit PKRSourceMap(PKRSourceObserver* owner, PKRSourceMakers makers = PKRDefaultSourceMakers());
    PKRSourceMap(const PKRSourceMap&) = delete;
    PKRSourceMap& operator=(const PKRSourceMap&) = delete;
    ~PKRSourceMap();

    // Releases every source, then makes the ones the mask and the contents type allow.
    int Rebuild(uint32_t contentsType);
    // The source registered under exactly the URL's scheme word (the text before its first "://").
    PKRContentsSource* GetSource(const char16_t* url) const;
    uint32_t GetMask() const { return mask_; }
    PKRSourceObserver* GetOwner() const { return owner_; }
    // With any of the low 16 bits set in `mask` only those bits change; else the whole argument does.
    void Disable(uint32_t mask);
    void Enable(uint32_t mask);
    // The scheme words registered, in order.
    std::list<std::u16string> Schemes() const;
    // Releases every source (each object once, however many words it stands under).
    void Clear();

private:
    void Build(uint32_t contentsType);
    bool Register(const std::u16string& scheme, PKRContentsSource* source);

    std::map<std::u16string, PKRContentsSource*> table_;
    PKRSourceObserver* owner_;
    uint32_t mask_ = 0;
    PKRSourceMakers makers_;
};

} // namespace Velmora
