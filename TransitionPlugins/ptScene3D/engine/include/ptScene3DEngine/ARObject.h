// The root of every class of the 3-D engine and the type identifiers by which the engine tells its
// classes apart.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace Velmora {

class ARString;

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

} // namespace Velmora
