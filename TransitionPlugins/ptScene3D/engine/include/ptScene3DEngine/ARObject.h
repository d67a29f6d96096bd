// The root of every class of the 3-D engine, the serialisable container that every scene object
// derives from, and the type identifiers by which the engine tells its classes apart.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace Velmora {

class ARString;
class ARScene;

// h = h x 37 + c over the bytes of `name` taken as signed 8-bit values, in wrapping 32-bit arithmetic;
// the absolute value of h (the most negative value stays as it is). The empty name gives 0.
constexpr int HashTypeName(std::string_view name) {
    uint32_t h = 0;
    for (char c : name) {
        h = h * 37u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
    }
    const int32_t value = static_cast<int32_t>(h);
    return value < 0 && value != INT32_MIN ? -value : value;
}

class ARObject {
public:
    static constexpr int kTypeId = HashTypeName("iARObject");

    ARObject();
    // A copy takes the name; its text and attachment are its own.
    ARObject(const ARObject& other);
    ARObject& operator=(const ARObject& other);
    virtual ~ARObject();

    // The class's type identifier: the hash of "i" followed by the class name.
    virtual int GetTypeId() const { return kTypeId; }
    // The object's text, owned by the object. Here: "class " and the class name, made on the first call.
    virtual ARString* ToString();

    void SetName(const ARString& name);
    ARString& GetName();
    // Copies `text` into the object's text and returns that text.
    ARString* SetText(const ARString& text);
    ARString* SetText(const char* text);

    // An owned engine object, deleted with this one.
    void SetAttachment(std::unique_ptr<ARObject> attachment);
    ARObject* GetAttachment() const { return attachment_.get(); }
    // While set, the object registry leaves the object alone.
    void SetUnregistered(bool unregistered) { unregistered_ = unregistered ? 1 : 0; }
    bool IsUnregistered() const { return unregistered_ != 0; }

private:
    std::unique_ptr<ARString> name_;
    std::unique_ptr<ARString> text_;
    std::unique_ptr<ARObject> attachment_;
    uint8_t unregistered_ = 0;
};

// The serialisable base; never made on its own.
class ARSerializable : public ARObject {
public:
    // Two reserved operations, empty in every class.
    virtual void Reserved3(void*) {}
    virtual void Reserved4(void*) {}

protected:
    ARSerializable() = default;
};

// The base of every scene object: its per-frame operations and the enabled flag and owner scene.
class ARContainer : public ARSerializable {
public:
    // The class identifier: the hash of "c" followed by the class name, computed on every call.
    virtual int GetClassId() const { return HashTypeName("cARContainer"); }
    // Once for each rendered frame, before its passes.
    virtual void BeginFrame(int) {}
    // Brings the object's state for frame `t` into the GL context.
    virtual void Apply(int) {}
    // After every render pass.
    virtual void EndPass(int) {}
    // Back to the initial settings.
    virtual void Reset() {}

    void SetEnabled(bool enabled) { enabled_ = enabled ? 1 : 0; }
    bool IsEnabled() const { return enabled_ == 1; }
    void SetOwnerScene(ARScene* scene) { ownerScene_ = scene; }
    ARScene* GetOwnerScene() const { return ownerScene_; }

protected:
    ARContainer() = default;
    uint8_t enabled_ = 1;

private:
    ARScene* ownerScene_ = nullptr;
};

} // namespace Velmora
