// HTMLCreator: the index page of an HD data disc through a named page template.
#pragma once


#include "BurnDiscDataHolder.h"
#include "ResourceStrings.h"

#include "HdvDiscComposer/LCodeConvertor.h"

#include "CoreKit/LString.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velmora {

class BurnDiscClipInfoList;

// The word before the disc number in the page's heading: string 50216 of the program's resource
// module ReelcraftRes, this word without it.
inline constexpr const char16_t* kDiscWord = u"Disc";
inline constexpr uint32_t kDiscWordStringId = 50216;

// Progress checks of a page template: kind 0 start, 1 progress (value in per cent), 3 error. More
// than 0 means go on; without a callback every check goes on.
using TemplateCallback = int (*)(void* user, int kind, int value);

class TemplateBase {
public:
    virtual ~TemplateBase() = default;
    virtual const char16_t* GetName() const = 0;
    // 0 when the page was written, E_FAIL (negative) otherwise; a page that is not written completely
    // leaves no file.
    virtual int32_t Output(const LString& path, const BurnDiscClipInfoList& list, TemplateCallback callback,
                           void* user) = 0;

protected:
    explicit TemplateBase(uint32_t kind) : m_convertor(kind) {}
    bool check(int kind, int value) const;

    LCodeConvertor m_convertor;
    TemplateCallback m_callback = nullptr;
    void* m_user = nullptr;
};

// The page: UTF-8 with its mark, HTML 3.2, one block per clip grouped by title. Texts are escaped,
// file names in links percent-escaped.
class TemplateNormal : public TemplateBase {
public:
    TemplateNormal() : TemplateBase(7) {}
    const char16_t* GetName() const override { return u"Normal"; }
    int32_t Output(const LString& path, const BurnDiscClipInfoList& list, TemplateCallback callback,
                   void* user) override;
    void SetDiscWord(const std::u16string& word) { m_discWord = word; }

private:
    static void appendHead(std::u16string& text, const BurnDiscClipInfoList& list);
    void appendBodyStart(std::u16string& text, const BurnDiscClipInfoList& list) const;

    std::u16string m_discWord = kDiscWord;
};

// A placeholder that writes nothing and always fails.
class TemplateSimple : public TemplateBase {
public:
    TemplateSimple() : TemplateBase(0) {}
    const char16_t* GetName() const override { return u"Simple"; }
    int32_t Output(const LString& path, const BurnDiscClipInfoList& list, TemplateCallback callback,
                   void* user) override;
};

// Borrows the data holder; one thread at a time. The disc word is read from the resource module beside
// the program in `programFolder` on every page.
class HTMLCreator {
public:
    explicit HTMLCreator(const BurnDiscDataHolder& data, const LString& programFolder = ProgramFolder())
        : m_data(data), m_programFolder(programFolder) {}
    // Writes the page of disc `discIndex` with the template of that exact name ("Normal" when empty).
    // False for an empty path, an unknown name, an unknown disc, a clip that cannot be measured or a
    // failed template.
    bool OutputHTML(const LString& path, uint32_t discIndex, const LString& templateName);

private:
    const BurnDiscDataHolder& m_data;
    LString m_programFolder;
    std::unique_ptr<TemplateBase> m_template;
    std::vector<std::u16string> m_catalogue;
};

} // namespace Velmora
