// A root of the integrated database's trees for tests and fuzzers: the manager, without a connection.
#pragma once

#include "nlcdb/NlCdbNames.h"
#include "nlcdb/NlDBObject.h"

namespace Velmora {

class NlTestRoot : public NlDatabaseRoot {
public:
    NlTestRoot() : NlDatabaseRoot(u"manager", NlKind::Manager) {}
    NlCdbConnection* GetConnection() const override { return nullptr; }
    bool Open(const NlObjectInfo*) override { return true; }
    bool LoadProperties(PKRPropertySet*) override { return true; }
    bool MakeThumbnailPath() override { return true; }
    bool LoadThumbnail() override { return true; }
    bool SetAccess(const char16_t*, const char16_t*) override { return true; }
    bool CheckAccess() override { return true; }
    bool LoadChildren(const PKRListener*) override { return false; }
};

} // namespace Velmora
