// NlCdbQuery STEP...: steps on one connection to the integrated media database (README.md).
#include "nlcdb/NlCdbConnection.h"
#include "nlcdb/NlContentReader.h"
#include "nlcdb/NlObjectProperties.h"
#include "sources/PKRPropertySet.h"

#include "os/Clock.h"
#include "os/Text.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

using namespace Velmora;

namespace {

// Goes to stderr, so stdout carries only the step results. The returned 2 becomes main's status,
// which stops its loop and is the exit code.
int Usage() {
    std::fprintf(stderr,
                 "usage: NlCdbQuery [open FLAGS | info ID | check ID TEXT SECOND | children ID FIRST COUNT "
                 "[QUERY] | descendants ID QUERY FIRST COUNT | fetch URL DEST ID SIZE [PASSWORD]]...\n");
    return 2;
}

// Gives one property as text. An absent id gives an empty string, a string list is joined with
// bars (the values A and B print as "A|B"), and every other type goes through the set's listing
// text.
std::string Value(const PKRPropertySet& set, int32_t id) {
    int32_t type = 0, size = 0;
    const void* data = nullptr;
    if (!set.GetValue(id, type, size, data)) {
        return {};
    }
    if (type == PKRPropertyStringList) {
        std::vector<std::u16string> values;
        set.GetValueAsStrings(&values, id);
        std::string joined;
        for (size_t i = 0; i < values.size(); ++i) {
            joined += (i > 0 ? "|" : "") + Os::Utf16ToUtf8(values[i]);
        }
        return joined;
    }
    return Os::Utf16ToUtf8(set.GetValueAsListingText(id));
}

// Writes one tab-separated line: the head, then id=value in the order of Ids(). An empty set
// leaves the head alone on the line.
void PrintSet(const char* head, const PKRPropertySet& set) {
    std::string line = head;
    for (int32_t id : set.Ids()) {
        line += "\t" + std::to_string(id) + "=" + Value(set, id);
    }
    std::printf("%s\n", line.c_str());
}

// Prints the counts of a search, then its rows, which are read through the connection's own
// cursor. It must therefore run before another search is made on that connection. A failed search
// prints zeros, whatever the counters hold.
void PrintRows(NlCdbConnection& connection, bool found, uint32_t total, uint32_t returned) {
    std::printf("search %u %u\n", found ? total : 0, found ? returned : 0);
    if (!found || !connection.MoveFirst()) {
        return;
    }
    // MoveFirst already stands on the first row, so the body runs before MoveNext; advancing first
    // would skip that row. The set is new on each pass, so no property carries over from the row
    // before.
    do {
        PKRPropertySet row;
        connection.ReadRow(&row);
        NlNormalizeRowProperties(&row);
        PrintSet("row", row);
    } while (connection.MoveNext());
}

// Decides whether the word after a step is its optional last argument or the next step: in
// "children A 0 10 info B", "info" is found here, so children runs without a query. A step added
// to main must be added here too, or its name would be taken as a query or password.
const std::set<std::string> kSteps = {"open", "info", "check", "children", "descendants", "fetch"};

} // namespace

// Runs the steps from left to right on one connection. A step that fails prints its 0 or an empty
// result and the run goes on, still exiting with 0; 2 means bad arguments and 3 no connection.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    NlCdbConnection* connection = NlCdbConnection::GetInstance();
    if (connection == nullptr) {
        std::fprintf(stderr, "NlCdbQuery: no connection to the integrated media database\n");
        return 3;
    }
    int status = 0;
    const auto text = [](const std::string& arg) { return Os::Utf8ToUtf16(arg); };
    // Each branch moves `at` past the arguments it uses. A usage error ends the loop, but the
    // steps before it have already run and printed.
    for (size_t at = 0; at < args.size() && status == 0;) {
        const std::string step = args[at++];
        // Counts from the argument after the step's name. A step with too few arguments matches no
        // branch and ends in the usage message.
        const auto need = [&](size_t count) { return at + count <= args.size(); };
        if (step == "open" && need(1)) {
            const uint64_t start = Os::MonotonicMilliseconds();
            // Base 0 lets FLAGS be written as hex with 0x; the other numbers on the command line
            // are read as decimal.
            const bool opened = connection->Open(
                nullptr, static_cast<uint32_t>(std::strtoul(args[at++].c_str(), nullptr, 0)));
            std::printf("open %d %llu\n", opened ? 1 : 0,
                        static_cast<unsigned long long>(Os::MonotonicMilliseconds() - start));
        } else if (step == "info" && need(1)) {
            NlObjectInfo info;
            PKRPropertySet set;
            // When the lookup fails the set stays empty, so the line is just "info".
            if (connection->GetObjectInfo(text(args[at++]).c_str(), info)) {
                NlApplyObjectInfo(&set, info);
            }
            PrintSet("info", set);
        } else if (step == "check" && need(3)) {
            const std::u16string id = text(args[at]), location = text(args[at + 1]),
                                 password = text(args[at + 2]);
            at += 3;
            std::printf("check %d\n",
                        connection->CheckObject(id.c_str(), location.c_str(), password.c_str()) ? 1 : 0);
        } else if (step == "children" && need(3)) {
            const std::u16string id = text(args[at]);
            const auto first = static_cast<uint32_t>(std::strtoul(args[at + 1].c_str(), nullptr, 10));
            const auto count = static_cast<uint32_t>(std::strtoul(args[at + 2].c_str(), nullptr, 10));
            at += 3;
            std::u16string query;
            const bool hasQuery = at < args.size() && kSteps.count(args[at]) == 0;
            if (hasQuery) {
                query = text(args[at++]);
            }
            uint32_t total = 0, returned = 0;
            // Without a query the overload that has no query parameter is called. An empty
            // argument still counts as a query and goes to the other overload.
            const bool found =
                hasQuery
                    ? connection->SearchChildren(id.c_str(), query.c_str(), first, count, &total, &returned)
                    : connection->SearchChildren(id.c_str(), first, count, &total, &returned);
            PrintRows(*connection, found, total, returned);
        } else if (step == "descendants" && need(4)) {
            const std::u16string id = text(args[at]), query = text(args[at + 1]);
            const auto first = static_cast<uint32_t>(std::strtoul(args[at + 2].c_str(), nullptr, 10));
            const auto count = static_cast<uint32_t>(std::strtoul(args[at + 3].c_str(), nullptr, 10));
            at += 4;
            uint32_t total = 0, returned = 0;
            // QUERY has a fixed place here and cannot be left out; an empty argument stands for
            // none and is passed as null.
            const bool found = connection->SearchDescendants(
                id.c_str(), query.empty() ? nullptr : query.c_str(), first, count, &total, &returned);
            PrintRows(*connection, found, total, returned);
        } else if (step == "fetch" && need(4)) {
            const std::u16string url = text(args[at]), destination = text(args[at + 1]),
                                 id = text(args[at + 2]);
            const auto size = static_cast<uint64_t>(std::strtoull(args[at + 3].c_str(), nullptr, 10));
            at += 4;
            std::u16string password;
            const bool hasPassword = at < args.size() && kSteps.count(args[at]) == 0;
            if (hasPassword) {
                password = text(args[at++]);
            }
            // Flushes after each notification, so a program reading a pipe sees it at once and not
            // when the buffer fills.
            const PKRListener listener = [](const PKRNotification& n) {
                std::printf("notify %d %d %zu %s\n", n.code, n.param, n.urls.size(),
                            Os::Utf16ToUtf8(n.url).c_str());
                std::fflush(stdout);
            };
            NlContentReader reader;
            // An empty ID is passed as null. The password is null only when the argument is
            // missing; an empty one is passed on as an empty string.
            const bool fetched = reader.Download(&listener, url.c_str(), url.c_str(), destination.c_str(),
                                                 id.empty() ? nullptr : id.c_str(), size,
                                                 hasPassword ? password.c_str() : nullptr, false);
            std::printf("fetch %d\n", fetched ? 1 : 0);
        } else {
            status = Usage();
        }
        // The output of a finished step is then out even if a later step hangs or crashes.
        std::fflush(stdout);
    }
    connection->Close();
    connection->Release();
    return status;
}
