// UIFontComboBox: the drop-down list of typefaces, each entry its face name written in that face. A
// worker renders the previews, in list order, after StartFontPreview; until an entry's preview exists
// it shows its name in the control's font. The selected entry is drawn on the selected-row blue.
//
// The dialog fills the box with face names (an owner-drawn box with strings), selects one and calls
// StartFontPreview. Destroying the window stops the worker before its next face and joins it.
#pragma once

#include "ReelcraftShell/ShellExport.h"

#include "Kvq/Kvq.h"
#include "TBaseU/TCriticalSection.h"

#include <deque>
#include <map>
#include <memory>
#include <string>

class TImage;

namespace Velmora {

class UIWorkerThread;

class RLQSHELL_API UIFontComboBox : public TolvaneComboBox {
    DECLARE_MESSAGE_MAP()
public:
    static constexpr COLORREF kSelectedBack = RGB(142, 223, 255);
    static constexpr COLORREF kBack = RGB(255, 255, 255);
    static constexpr int kPreviewExtraWidth = 32;
    static constexpr const char16_t* kSelectedSuffix = u"_selected";
    static constexpr const char* kThreadName = "UIFontPreview"; // the worker as the system lists it

    UIFontComboBox();
    ~UIFontComboBox() override;
    UIFontComboBox(const UIFontComboBox&) = delete;
    UIFontComboBox& operator=(const UIFontComboBox&) = delete;

    // Starts the worker for the entries the box holds now; nothing for an empty box or when a worker
    // was started before.
    void StartFontPreview();
    // The preview's character height: -12 until previews start, then 1 less the list items' height.
    int GetPreviewHeight() const { return m_previewHeight; }
    // Whether the worker runs now (a worker that ran dry is joined when its last message comes).
    bool IsPreviewing() const;
    // Whether a preview of the key (a face name, or one with kSelectedSuffix) exists.
    bool HasPreview(const std::u16string& key) const;

    void DrawItem(DRAWITEMSTRUCT* item) override;
    void MeasureItem(MEASUREITEMSTRUCT* item) override;
    int CompareItem(COMPAREITEMSTRUCT* item) override;

protected:
    void OnDestroy();
    LRESULT OnPreviewsDone(WPARAM, LPARAM);

private:
    void Work();
    CString TextOf(int index) const;

    std::deque<std::u16string> m_pending;
    mutable TCriticalSection m_pendingLock;
    std::map<std::u16string, std::unique_ptr<TImage>> m_images;
    mutable TCriticalSection m_imageLock;
    std::unique_ptr<UIWorkerThread> m_worker;
    HWND m_window{}; // the box's window as the worker knows it
    int m_previewHeight = -12;
};

} // namespace Velmora
