// The picker library's application object. A program that loads the library as a shared library
// gets it made at load, under the library's own module state, so AfxGetApp inside that state answers
// it while the program's application, name and thread object stay the program's. Linked into a
// program (tests, tools, examples), the library has no state of its own and makes nothing: the
// program's application serves.
#include "Mfc/AfxWin.h"

#include <memory>

namespace Velmora {

namespace {

class PKRLibraryApp : public CWinApp {
    DECLARE_MESSAGE_MAP()
public:
    BOOL InitInstance() override {
        CWinApp::InitInstance();
        return TRUE;
    }
};

BEGIN_MESSAGE_MAP(PKRLibraryApp, CWinApp)
END_MESSAGE_MAP()

class PKRLibraryAppAtLoad {
public:
    PKRLibraryAppAtLoad() {
        AFX_MODULE_STATE* own = AfxGetStaticModuleState();
        if (own == AfxGetAppModuleState()) {
            return;
        }
        m_state = own;
        AFX_MANAGE_STATE(own);
        m_app = std::make_unique<PKRLibraryApp>();
        m_app->InitInstance();
    }
    ~PKRLibraryAppAtLoad() {
        if (m_app) {
            AFX_MANAGE_STATE(m_state);
            m_app->ExitInstance();
            m_app.reset();
        }
    }
    PKRLibraryAppAtLoad(const PKRLibraryAppAtLoad&) = delete;
    PKRLibraryAppAtLoad& operator=(const PKRLibraryAppAtLoad&) = delete;

private:
    AFX_MODULE_STATE* m_state = nullptr;
    std::unique_ptr<PKRLibraryApp> m_app;
};

const PKRLibraryAppAtLoad g_pkrLibraryApp;

} // namespace

} // namespace Velmora
