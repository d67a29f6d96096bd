// Fuzzes the project-file reader: the input is written as a saved project and opened over stand-in
// media and style folders. A project it opens must save and open again, and save the same file twice.
#include "Engine.h"
#include "Manifest.h"
#include "ProjectFile.h"

#include "FuzzSupport/FuzzInput.h"
#include "os/Path.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using namespace Velmora::AsEngine;

std::u16string TempPath(const char* name) {
    return Velmora::Os::FromNativePath(Velmora::Fuzz::InputPath("fuzz_authoring_project_file", name));
}

std::string ReadAll(const std::u16string& path) {
    std::ifstream in(Velmora::Os::ToNativePath(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A medium named by the letters of its file name: 'v' a minute of video, 'a' of sound, 's' a still.
ObjectRef ImportStandIn(ProjectModel& model, const std::u16string& path) {
    const std::u16string name = path.substr(path.find_last_of(u'/') + 1);
    const std::u16string letters = name.substr(0, name.find(u'.'));
    if (letters.find_first_not_of(u"vas") != std::u16string::npos) {
        return {}; // no medium
    }
    auto session = std::make_unique<Session>();
    session->path = path;
    const ObjectRef sessionRef = model.Add(std::move(session));
    for (char16_t letter : letters) {
        auto stream = std::make_unique<Stream>();
        stream->session = sessionRef;
        stream->type = letter == u'v' ? kStreamVideo : letter == u'a' ? kStreamAudio : kStreamStill;
        stream->duration = letter == u's' ? 0.0 : 60.0;
        stream->facts.path = path;
        stream->audio = InitialAudio(stream->facts);
        stream->video = InitialVideo(stream->facts);
        model.Find<Session>(sessionRef)->streams.push_back(model.Add(std::move(stream)));
    }
    model.sessions.push_back(sessionRef);
    return sessionRef;
}

// Every style folder holds the styles "GT_1" to "GT_3" of two buttons and the three navigation places.
void LoadStandInStyles(ProjectModel& model, const std::u16string& folder) {
    auto set = std::make_unique<StyleSet>();
    set->name = set->folder = folder;
    const ObjectRef setRef = model.Add(std::move(set));
    for (int i = 1; i <= 3; ++i) {
        auto style = std::make_unique<Style>();
        style->set = setRef;
        StyleDefinition& d = style->definition;
        d.name = u"GT_" + Velmora::Os::FromNativePath(std::to_string(i));
        d.columns = d.capacity = 2;
        d.buttons = {StyleButton{1, AS_Rect{100, 40, 140, 200}, 0, 0, 0, 2},
                     StyleButton{2, AS_Rect{100, 300, 140, 460}, 0, 0, 1, 0}};
        d.navigation = {StyleNavigation{u"previous", AS_Rect{400, 40, 430, 100}},
                        StyleNavigation{u"next", AS_Rect{400, 600, 430, 660}},
                        StyleNavigation{u"top", AS_Rect{400, 320, 430, 380}}};
        model.Find<StyleSet>(setRef)->styles.push_back(model.Add(std::move(style)));
    }
    model.styleSets.push_back(setRef);
}

const ProjectFileEnvironment& Environment() {
    static const ProjectFileEnvironment environment = [] {
        ProjectFileEnvironment e;
        e.importMedia = &ImportStandIn;
        e.loadStyleFolder = &LoadStandInStyles;
        e.romFileSize = [](const std::u16string& path, uint64_t& bytes) {
            bytes = path.size();
            return path.find(u"gone") == std::u16string::npos;
        };
        e.pluginTransitions = {u"Wipe", u"Iris"};
        return e;
    }();
    return environment;
}

std::unique_ptr<ProjectModel> Open(const std::u16string& path) {
    try {
        return ReadProjectFile(path, Environment());
    } catch (const AsFailure&) {
        Engine::Get().pendingErrorDetail.clear();
        return nullptr;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::u16string input = TempPath("input.xml"), first = TempPath("first.xml"),
                                second = TempPath("second.xml");
    if (!Velmora::Fuzz::WriteInput(Velmora::Os::ToNativePath(input), data, size)) {
        return 0;
    }
    const std::unique_ptr<ProjectModel> model = Open(input);
    if (!model) {
        return 0;
    }
    try {
        WriteProjectFile(*model, first, Environment().pluginTransitions);
        const std::unique_ptr<ProjectModel> again = Open(first);
        if (!again) {
            std::abort(); // a saved project that does not open
        }
        WriteProjectFile(*again, second, Environment().pluginTransitions);
    } catch (const std::exception&) {
        return 0;
    }
    if (ReadAll(first) != ReadAll(second)) {
        std::abort(); // opening changed the project
    }
    return 0;
}
