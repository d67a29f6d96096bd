// The engine's 8-bit string.
#pragma once

#include "ptScene3DEngine/ARObject.h"

#include <memory>
#include <string>

namespace Velmora {

class ARString : public ARObject {
public:
    static constexpr int kTypeId = HashTypeName("iARString");

    ARString() = default;
    ARString(const char* text) : text_(text ? text : "") {} // NOLINT: converts like a C string
    ARString(const ARString& other) : ARObject(other), text_(other.text_) {}
    ARString& operator=(const ARString& other);
    ~ARString() override;

    int GetTypeId() const override { return kTypeId; }
    // An owned copy of the text, made on the first call and given the text anew on every call.
    ARString* ToString() override;

    bool operator==(const ARString& other) const { return text_ == other.text_; }
    bool operator!=(const ARString& other) const { return text_ != other.text_; }
    const char* GetText() const { return text_.c_str(); }
    size_t GetLength() const { return text_.size(); }
    bool IsEmpty() const { return text_.empty(); }

private:
    std::string text_;
    std::unique_ptr<ARString> copy_;
};

} // namespace Velmora
