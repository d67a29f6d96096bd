// Page eight of pkr_controls_tour: the three source trees filled as the contents manager would fill
// them — camera cards, media servers with a folder and a disabled server, the recorded-TV groups with
// their separators and items — on a 600 x 200 area of a parent window. The manager's answers come
// from a small catalogue source of the page's own for every scheme. pkr_tests compares the page with
// the committed picture.
#pragma once

#include "controls/UISourceTreeCtrl.h"
#include "sources/PKRContentsManager.h"
#include "sources/PKRContentsSource.h"

#include "Mfc/AfxWin.h"
#include "UiRuntime/Window.h"

#include <list>
#include <map>
#include <memory>

namespace Velmora {

// Shows three source trees side by side, fed from a fixed catalogue instead of real devices.
// Create fills the catalogue, points the contents manager at this page's source makers, starts the
// manager, then makes the trees and announces their contents by URL. Property lookups that reach a
// CatalogueSource are answered from that same catalogue. Destroy takes things down in reverse:
// trees first, then the manager, then the makers. The catalogue, the manager instance and the
// makers setting are process-wide, so two pages alive at once would share them.
class PkrSourcePage {
public:
    static constexpr int kWidth = 600;
    static constexpr int kHeight = 200;

    PkrSourcePage() {
        m_makers.camera = MakeSource;
        m_makers.recordings = MakeSource;
        m_makers.recorder = MakeSource;
        m_makers.networkRecorder = MakeSource;
        m_makers.mediaServer = MakeSource;
    }
    ~PkrSourcePage() { Destroy(); }
    // The manager is given the address of m_makers, so the page must stay where it was built;
    // deleting the copy operations also leaves it without a move.
    PkrSourcePage(const PkrSourcePage&) = delete;
    PkrSourcePage& operator=(const PkrSourcePage&) = delete;

    bool Create(CWnd* parent, POINT origin) {
        // The map outlives a page, so entries from an earlier Create are dropped before the new
        // ones go in.
        Catalogue().clear();
        Put(u"dcf:///D:/DCIM/", u"Card (D:)", 0, false);
        Put(u"dcf:///E:/DCIM/", u"Camera (E:)", 0, false);
        Put(u"qs://one/", u"Living room", 1, false);
        Put(u"qs://two/", u"Study", 2, false);
        Put(u"qs://three/", u"Attic", 3, true);
        Put(u"qs://one/Movies/", u"Movies", 0, false);
        Put(u"hb:///1/", u"Films", 0, false);
        Put(u"hb:///2/", u"Series", 0, false);
        Put(u"mcertv:///C:/TV/", u"Recorded TV", 0, false);
        // Set before the manager is obtained and started, so that the sources come from this
        // page's makers. Only the address is handed over, and Destroy withdraws it.
        PKRContentsManager::UseSourceMakers(&m_makers);
        PKRContentsManager* manager = PKRContentsManager::GetInstance();
        manager->SetContentsType(0x7);
        manager->EnableDataBases(0xE0000000);
        manager->EnableDataBases(0x0076);
        manager->Start();
        manager->BuildTree();
        m_trees[0] = std::make_unique<UITreeCtrlPeripheral>();
        m_trees[1] = std::make_unique<UITreeCtrlServer>();
        m_trees[2] = std::make_unique<UITreeCtrlVideo>();
        const DWORD styles[3] = {UITreeCtrl::kDefaultStyle, 0x81, UITreeCtrl::kDefaultStyle};
        for (int i = 0; i < 3; ++i) {
            // Each tree gets a third of the width less a 10 pixel gap: with kWidth 600, tree 1
            // runs from origin.x + 205 to origin.x + 395.
            const int left = origin.x + 5 + i * (kWidth / 3);
            if (!m_trees[i]->Create(RECT{left, origin.y + 5, left + kWidth / 3 - 10, origin.y + kHeight - 5},
                                    parent, static_cast<UINT>(70 + i), styles[i])) {
                // Trees made so far stay in m_trees, and the manager stays up, until Destroy or
                // the destructor runs.
                return false;
            }
            m_trees[i]->Populate(0);
        }
        const PKRNotification found(5);
        // The children are announced by hand because CatalogueSource does not list any: its
        // GetChildren returns E_NOTIMPL.
        m_trees[0]->OnContentsChanged({u"dcf:///D:/DCIM/", u"dcf:///E:/DCIM/"}, u"dcf:///", found);
        m_trees[1]->OnContentsChanged({u"qs://one/", u"qs://two/", u"qs://three/"}, u"qs://", found);
        // The folder's parent is the server announced by the call above, so this call comes
        // second.
        m_trees[1]->OnContentsChanged({u"qs://one/Movies/"}, u"qs://one/", found);
        m_trees[2]->OnContentsChanged({u"hb:///1/", u"hb:///2/"}, u"hb:///", found);
        m_trees[2]->OnContentsChanged({u"mcertv:///C:/TV/"}, u"mcertv:///", found);
        // Selection goes by URL, so it follows the announcements that name these URLs.
        m_trees[0]->SelectByUrl(u"dcf:///D:/DCIM/");
        m_trees[1]->SelectByUrl(u"qs://one/Movies/");
        m_trees[2]->SelectByUrl(u"hb:///2/");
        return true;
    }

    void Destroy() {
        for (auto& tree : m_trees) {
            // A tree whose Create failed has an object but no window, and one never reached is
            // null; both are passed over. After the reset a second Destroy finds only null
            // entries.
            if (tree && tree->GetSafeHwnd()) {
                tree->DestroyWindow();
            }
            tree.reset();
        }
        // The manager goes before the makers are withdrawn, and both before m_makers itself is
        // destroyed with the page.
        PKRContentsManager::ReleaseInstance();
        PKRContentsManager::UseSourceMakers(nullptr);
    }

private:
    // A static function because MakeSource and the sources it builds hold no pointer to a page.
    static std::map<std::u16string, PKRPropertySet>& Catalogue() {
        static std::map<std::u16string, PKRPropertySet> catalogue;
        return catalogue;
    }
    static void Put(const char16_t* url, const char16_t* name, int type, bool disabled) {
        PKRPropertySet set;
        set.SetString(-3, name);
        set.SetString(-2, u"103");
        // The id does not fit a positive int32_t, so the cast turns it into the negative number
        // with the same bits.
        set.SetInt(static_cast<int32_t>(0x8F000FA5u), type);
        set.SetBool(static_cast<int32_t>(0x8F000FA6u), disabled);
        // A URL put twice keeps the later set.
        Catalogue()[url] = set;
    }
    // Every scheme's answers from the catalogue; nothing else is served.
    class CatalogueSource : public PKRContentsSource {
    public:
        CatalogueSource() : PKRContentsSource(7) {}
        HRESULT GetChildren(std::list<std::u16string>*, const char16_t*) override { return E_NOTIMPL; }
        HRESULT GetPropertiesOfUrls(std::list<PKRPropertySet>*, const std::list<std::u16string>*) override {
            return E_NOTIMPL;
        }
        HRESULT GetProperties(PKRPropertySet* set, const char16_t* url) override {
            // A null URL is looked up as an empty key, since building a std::u16string from a null
            // pointer is undefined.
            const auto found = Catalogue().find(url ? url : u"");
            if (!set || found == Catalogue().end()) {
                return E_FAIL;
            }
            *set = found->second;
            return S_OK;
        }
        HRESULT GetPropertyStrings(std::list<std::u16string>*, int32_t, const char16_t*) override {
            return E_NOTIMPL;
        }
        HRESULT GetPropertyText(std::u16string* text, int32_t id, const char16_t* url) override {
            const auto found = Catalogue().find(url ? url : u"");
            // Null stands for both an unknown URL and a property without text, so either ends in
            // E_FAIL and leaves the caller's string untouched.
            const char16_t* value = found == Catalogue().end() ? nullptr : found->second.GetValueAsText(id);
            if (!text || !value) {
                return E_FAIL;
            }
            *text = value;
            return S_OK;
        }
        bool Exists(const char16_t* url) override { return Catalogue().count(url ? url : u"") != 0; }
        HRESULT Copy(const char16_t*, const char16_t*, int32_t) override { return E_NOTIMPL; }
        HRESULT CopyMany(const std::list<std::u16string>*, const std::list<std::u16string>*) override {
            return E_NOTIMPL;
        }
        HRESULT CancelCopy(const char16_t*) override { return E_NOTIMPL; }
        HRESULT Unlock(const char16_t*, const char16_t*, int32_t) override { return E_NOTIMPL; }
    };
    // The argument is ignored: each call returns a new source, and all of them read the one
    // catalogue.
    static std::unique_ptr<PKRContentsSource> MakeSource(uint32_t) {
        return std::make_unique<CatalogueSource>();
    }

    PKRSourceMakers m_makers;
    std::unique_ptr<UISourceTreeCtrl> m_trees[3];
};

} // namespace Velmora
