// The menu and photo test doubles.
#include "MenuTestDoubles.h"

#include "DiscLayout/ILGlyphButton.h"

#include "Utility/LMediaFormat.h"
#include "Utility/LVideoTime.h"

namespace Velmora::Testing {

EarlyVideoSystemTest::EarlyVideoSystemTest() {
    LVideoTime::SetVideoSystem(VS_PAL);
}

std::shared_ptr<FakePictureItem> MakePicture(const char16_t* path) {
    // In and out point are both 0, so a picture has no length of its own.
    return std::make_shared<FakePictureItem>(path, 0, 0);
}

std::shared_ptr<FakePictureItem> MakeDatedPicture(const char16_t* path, const LDateTime& date) {
    auto picture = MakePicture(path);
    auto format = std::make_unique<LMediaFormat>(LMediaFormat::MK_PICTURE);
    // The date must be set before the record is moved into the picture; format is null afterwards.
    format->date = date;
    picture->SetSource(std::move(format));
    return picture;
}

std::string RecordingVisitor::ButtonName(ILGlyphButton* button) {
    static const char* const names[] = {"Button", "ButtonTop", "ButtonPrevious", "ButtonNext"};
    const int type = button->GetNaviType();
    // A type outside 0 to 3 gets its own name, which keeps the index inside the array.
    return type >= 0 && type <= 3 ? names[type] : "ButtonOther";
}

// Keeps the open enters on a stack: "+Menu", "+Text", "-Text", "-Menu" ends empty and passes. The
// ASSERT leaves only this function, so the calling test continues. Calls must not be empty
// strings.
void ExpectProperlyNested(const std::vector<std::string>& calls) {
    std::vector<std::string> open;
    for (const std::string& call : calls) {
        if (call[0] == '+') {
            open.push_back(call.substr(1));
            continue;
        }
        ASSERT_FALSE(open.empty()) << "leave without enter: " << call;
        EXPECT_EQ(open.back(), call.substr(1));
        open.pop_back();
    }
    EXPECT_TRUE(open.empty());
}

LGuid TestGuid(uint32_t value) {
    // The fixed non-zero bytes keep even TestGuid(0) from being null.
    return LGuid(GUID{value, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8}});
}

LGlyphCoordinate Rect(int x, int y, int width, int height) {
    LGlyphCoordinate rect;
    rect.SetPositionX(x);
    rect.SetPositionY(y);
    rect.SetWidth(width);
    rect.SetHeight(height);
    return rect;
}

} // namespace Velmora::Testing
