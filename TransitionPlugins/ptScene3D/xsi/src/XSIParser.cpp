#include "ptScene3DXsi/XSIParser.h"

#include "Templates.h"
#include "XsiText.h"
#include "ptScene3DXsi/SINodes.h"
#include "ptScene3DXsi/XSINodeListener.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace Velmora {
namespace {

// The whole file at `path` when it is a regular file no larger than `limit`.
bool ReadWholeFile(const std::string& path, uint64_t limit, std::string& text) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    struct stat status {};
    bool ok = fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode) &&
              static_cast<uint64_t>(status.st_size) <= limit;
    if (ok) {
        // A file that grows while it is read is still held to the limit.
        text.resize(static_cast<size_t>(status.st_size) + 1);
        size_t length = 0;
        for (;;) {
            length += std::fread(text.data() + length, 1, text.size() - length, file);
            if (length < text.size() || text.size() > limit) {
                break;
            }
            text.resize(std::min<uint64_t>(text.size() * 2, limit + 1));
        }
        ok = std::ferror(file) == 0 && length <= limit;
        text.resize(length);
    }
    std::fclose(file);
    return ok;
}

// The lines of a file's text, each without its line end ("\n" or "\r\n"); the last line counts
// whether or not a line end follows it.
class Lines {
public:
    explicit Lines(std::string_view text) : text_(text) {}

    bool Next(std::string_view& line) {
        if (at_ >= text_.size()) {
            return false;
        }
        size_t end = text_.find('\n', at_);
        if (end == std::string_view::npos) {
            end = text_.size();
        }
        line = text_.substr(at_, end - at_);
        at_ = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        return true;
    }

private:
    std::string_view text_;
    size_t at_ = 0;
};

// How many times `part` occurs in `text`.
size_t Count(std::string_view text, std::string_view part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

// Passes over a template the reader does not know, from the line after its header line up to the
// line whose closing braces end it. False when the text ends first.
bool Skip(Lines& lines) {
    int64_t depth = 1;
    std::string_view line;
    while (lines.Next(line)) {
        const size_t nested = Count(line, "SI_");
        depth += static_cast<int64_t>(nested);
        const size_t last = line.rfind("SI_");
        const std::string_view rest = last == std::string_view::npos ? line : line.substr(last + 3);
        depth -= static_cast<int64_t>(Count(rest, "}"));
        if (depth <= 0) {
            return true;
        }
    }
    return false;
}

} // namespace

XSIParser::XSIParser() : nodeManager_(std::make_unique<SINodeManager>()) {}

XSIParser::~XSIParser() = default;

bool XSIParser::Parse(const std::string& path, XSINodeListener* listener) {
    if (listener == nullptr || path.empty()) {
        return false;
    }
    std::string text;
    if (!ReadWholeFile(path, kMaxFileSize, text)) {
        return false;
    }
    listener_ = listener;
    Read(text);
    listener_->OnRoot(*root_);
    Walk();
    return true;
}

SIModel* XSIParser::FindModel(const std::string& name) {
    for (SI* node : nodeManager_->FindAll(name)) {
        const SI& each = *node;
        if (typeid(each) == typeid(SIModel)) {
            return static_cast<SIModel*>(node);
        }
    }
    return nullptr;
}

void XSIParser::Read(const std::string& text) {
    nodeManager_->Clear();
    root_.reset();
    root_ = std::make_unique<SIRoot>();
    Xsi::ReadingContext context{*this, root_.get()};
    Lines lines(text);

    // Attaches a finished node to the current container; only finished nodes are registered.
    auto attach = [&](std::unique_ptr<SI> node) -> SI& {
        SI& attached = context.current->Attach(std::move(node));
        nodeManager_->Register(attached);
        return attached;
    };

    std::string_view line;
    bool again = false; // examine `line` once more (a container's first nested template)
    for (;;) {
        if (!again && !lines.Next(line)) {
            return;
        }
        again = false;
        if (Xsi::Holds(line, "}")) {
            // The end of a container that held templates; a stray brace at the top is passed over.
            if (context.current->GetParent() != nullptr) {
                context.current = context.current->GetParent();
            }
            continue;
        }
        std::unique_ptr<Xsi::TemplateReading> reading = Xsi::StartTemplate(line, false, context);
        if (reading == nullptr && Xsi::Holds(line, "xsi")) {
            if (Xsi::Holds(line, "0200")) {
                root_->SetVersion(2);
            } else if (Xsi::Holds(line, "0300")) {
                root_->SetVersion(3);
            }
            continue;
        }
        if (reading == nullptr) {
            reading = Xsi::StartTemplate(line, true, context);
        }
        if (reading == nullptr) {
            if (Xsi::Holds(line, "SI_") && !Skip(lines)) {
                return;
            }
            continue;
        }
        reading->Line(line);
        for (;;) {
            if (!lines.Next(line)) {
                return; // the unfinished template is dropped
            }
            if (Xsi::Holds(line, "}")) {
                attach(reading->Finish());
                break;
            }
            if (reading->IsContainer() && Xsi::Holds(line, "SI_")) {
                context.current = &static_cast<SIParent&>(attach(reading->Finish()));
                again = true;
                break;
            }
            reading->Line(line);
        }
    }
}

void XSIParser::Walk() {
    struct Position {
        const SIParent* container;
        size_t next;
    };
    std::vector<Position> stack{{root_.get(), 0}};
    while (!stack.empty()) {
        Position& top = stack.back();
        if (top.next == top.container->GetChildren().size()) {
            const SIParent& container = *top.container;
            if (typeid(container) == typeid(SIModel)) {
                listener_->OnEndModel();
            }
            stack.pop_back();
            continue;
        }
        SI& child = *top.container->GetChildren()[top.next++];
        if (typeid(child) == typeid(SIModel)) {
            listener_->OnBeginModel();
        }
        child.Deliver(*listener_);
        if (child.IsParent()) {
            stack.push_back({&static_cast<SIParent&>(child), 0});
        }
    }
}

} // namespace Velmora
