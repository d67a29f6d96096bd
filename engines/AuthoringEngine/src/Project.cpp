// Project functions: the project's lists, settings, style sets, imports, estimates and close.
#include "Engine.h"
#include "Manifest.h"
#include "ProjectFile.h"

#include "CoreKit/Exceptions.h"
#include "os/File.h"

using namespace Velmora;
using namespace Velmora::AsEngine;

namespace {

// Shared body of the indexed getters that AS_PROJECT_LIST makes. The index counts from 0, so with
// two entries 0 and 1 succeed and 2 fails with AS_ERR_INDEX_OUT_OF_RANGE; an empty list refuses
// every index. Out is called before the index test, so a pointer it refuses is reported ahead of a
// bad index.
template <class R> void PutAt(Call& c, const std::vector<ObjectRef>& list, uint32_t index, R* out) {
    Out(out);
    FailIf(index >= list.size(), AS_ERR_INDEX_OUT_OF_RANGE);
    c.Put(out, list[index]);
}

// The type is set before the object is moved into the model, because afterwards it is reached only
// through the returned ref. The ref goes at the end of the list, so creation order is what the
// indexed getters see: with two movies listed, the next one gets index 2.
template <class T> ObjectRef AddProgram(ProjectModel& model, int32_t type, std::vector<ObjectRef>& list) {
    auto object = std::make_unique<T>();
    object->programType = type;
    const ObjectRef ref = model.Add(std::move(object));
    list.push_back(ref);
    return ref;
}

} // namespace

extern "C" {

AS_Error AS_Project_SetProgressProc(const AS_Project* p, AS_ProgressProc proc, void* userData) {
    return Run("AS_Project_SetProgressProc", [&](Call& c) {
        // The callback and its pointer live on the ProjectRuntime, not on the ProjectModel, so
        // AS_Project_Save, which hands only the model to the writer, does not store them. userData
        // is kept as a bare pointer, and a later call replaces both.
        ProjectRuntime& project = c.Project(p);
        project.progress = proc;
        project.progressUserData = userData;
    });
}

AS_Error AS_Project_CreateStylemenu(const AS_Project* p, const AS_Style* style, AS_Stylemenu* menu) {
    return Run("AS_Project_CreateStylemenu", [&](Call& c) {
        ProjectModel& model = c.Model(p);
        Out(menu);
        // The style is resolved before anything is added, so a style that Link refuses leaves no
        // half-made menu in model.styleMenus.
        const ObjectRef styleRef = c.Link<Style>(style);
        const ObjectRef ref = AddProgram<StyleMenu>(model, kProgramStylemenu, model.styleMenus);
        model.Find<StyleMenu>(ref)->style = styleRef;
        // Its background sound goes on the audio track every style menu has.
        auto track = std::make_unique<Track>();
        // Track and program refer to each other: the track holds the menu's ref, and the menu's
        // track list holds the track's. Both sides have to be set.
        track->program = ref;
        track->type = kTrackAudio;
        const ObjectRef trackRef = model.Add(std::move(track));
        model.Find<StyleMenu>(ref)->tracks.push_back(trackRef);
        c.Put(menu, ref);
    });
}

AS_Error AS_Project_CreateMovie(const AS_Project* p, AS_Movie* movie) {
    return Run("AS_Project_CreateMovie", [&](Call& c) {
        ProjectModel& model = c.Model(p);
        Out(movie);
        const ObjectRef ref = AddProgram<Movie>(model, kProgramMovie, model.movies);
        // A new movie starts with one video track, linked both ways like the track of a new style
        // menu. A new slideshow is given no track here.
        auto track = std::make_unique<Track>();
        track->program = ref;
        track->type = kTrackVideo;
        const ObjectRef trackRef = model.Add(std::move(track));
        model.Find<Movie>(ref)->tracks.push_back(trackRef);
        c.Put(movie, ref);
    });
}

AS_Error AS_Project_CreateSlideshow(const AS_Project* p, AS_Slideshow* slideshow) {
    return Run("AS_Project_CreateSlideshow", [&](Call& c) {
        ProjectModel& model = c.Model(p);
        Out(slideshow);
        c.Put(slideshow, AddProgram<Slideshow>(model, kProgramSlideshow, model.slideshows));
    });
}

AS_Error AS_Project_EstimateSize(const AS_Project* p, uint64_t* bytes) {
    return Run("AS_Project_EstimateSize", [&](Call& c) { Out(bytes) = EstimateProjectBytes(c.Model(p)); });
}

AS_Error AS_Project_GetAudio(const AS_Project* p, uint32_t number, AS_Audio* audio) {
    return Run("AS_Project_GetAudio", [&](Call& c) {
        ProjectModel& model = c.Model(p);
        auto found = model.audio.find(number);
        // find is used rather than operator[], so asking for a number that was never set returns
        // the fixed default without adding an entry. After setting only number 5, reading 5 gives
        // the stored value and reading 6 gives the default.
        Out(audio) = found != model.audio.end() ? found->second : AS_Audio{3, 2, 16, 48000};
    });
}

AS_Error AS_Project_SetAudio(const AS_Project* p, const AS_Audio* audio, uint32_t number) {
    return Run("AS_Project_SetAudio", [&](Call& c) {
        ProjectModel& model = c.Model(p);
        const AS_Audio& value = Out(audio);
        // The check comes before the map is touched, so a refused setting leaves the earlier one
        // in place. The project file reader puts saved values through the same ValidAudioSetting.
        FailIf(!ValidAudioSetting(value), AS_ERR_INVALID_ARGUMENT);
        model.audio[number] = value;
    });
}

AS_Error AS_Project_GetDDP(const AS_Project* p, AS_DDP* ddp) {
    return Run("AS_Project_GetDDP", [&](Call& c) {
        c.Project(p);
        c.Put(ddp, ObjectRef{});
    });
}

AS_Error AS_Project_GetROM(const AS_Project* p, AS_ROM* rom) {
    return Run("AS_Project_GetROM", [&](Call& c) {
        c.Project(p);
        c.Put(rom, ObjectRef{});
    });
}

AS_Error AS_Project_GetFirstPlay(const AS_Project* p, AS_Program* program) {
    return Run("AS_Project_GetFirstPlay", [&](Call& c) {
        ProjectModel& model = c.Model(p);
        // firstPlay is looked up at each call, so a ref that is empty or no longer finds an object
        // is answered with the null program.
        c.Put(program, model.FindObject(model.firstPlay) ? model.firstPlay : model.nullProgram);
    });
}

AS_Error AS_Project_SetFirstPlay(const AS_Project* p, const AS_Program* program) {
    return Run("AS_Project_SetFirstPlay", [&](Call& c) {
        ProjectModel& model = c.Model(p);
        model.firstPlay = c.Link<Program>(program);
    });
}

// One use makes a getter and its count function. AS_PROJECT_LIST(Menu, menus, AS_Menu) defines
// AS_Project_GetMenu and AS_Project_GetMenuCount, both reading model.menus, and the # operator
// builds the names passed to Run. The uses must stay inside the extern "C" block to get C linkage.
#define AS_PROJECT_LIST(Name, member, Record)                                                                \
    AS_Error AS_Project_Get##Name(const AS_Project* p, uint32_t index, Record* out) {                        \
        return Run("AS_Project_Get" #Name, [&](Call& c) { PutAt(c, c.Model(p).member, index, out); });       \
    }                                                                                                        \
    AS_Error AS_Project_Get##Name##Count(const AS_Project* p, uint32_t* count) {                             \
        return Run("AS_Project_Get" #Name "Count",                                                           \
                   [&](Call& c) { Out(count) = static_cast<uint32_t>(c.Model(p).member.size()); });          \
    }
AS_PROJECT_LIST(Menu, menus, AS_Menu)
AS_PROJECT_LIST(Stylemenu, styleMenus, AS_Stylemenu)
AS_PROJECT_LIST(Movie, movies, AS_Movie)
AS_PROJECT_LIST(Slideshow, slideshows, AS_Slideshow)
AS_PROJECT_LIST(Styleset, styleSets, AS_Styleset)
#undef AS_PROJECT_LIST

AS_Error AS_Project_GetNullProgram(const AS_Project* p, AS_Program* program) {
    return Run("AS_Project_GetNullProgram", [&](Call& c) { c.Put(program, c.Model(p).nullProgram); });
}

AS_Error AS_Project_GetRemote(const AS_Project* p, AS_Remote* remote) {
    return Run("AS_Project_GetRemote", [&](Call& c) { c.Put(remote, c.Model(p).remote); });
}

AS_Error AS_Project_GetTV(const AS_Project* p, int32_t* tv) {
    return Run("AS_Project_GetTV", [&](Call& c) { Out(tv) = c.Model(p).tv; });
}

AS_Error AS_Project_GetType(const AS_Project* p, int32_t* kind) {
    return Run("AS_Project_GetType", [&](Call& c) { Out(kind) = c.Model(p).kind; });
}

AS_Error AS_Project_ImportMedia(const AS_Project* p, const AS_String* path, AS_Session* session) {
    return Run("AS_Project_ImportMedia", [&](Call& c) {
        ProjectModel& model = c.Model(p);
        Out(session);
        // Whatever code ImportInto returns other than AS_OK, the caller sees AS_ERR_IMPORT_FAILED.
        FailIf(ImportInto(c, model, ReadString(path), session) != AS_OK, AS_ERR_IMPORT_FAILED);
    });
}

AS_Error AS_Project_LoadStylesets(const AS_Project* p, const AS_String* folder) {
    return Run("AS_Project_LoadStylesets", [&](Call& c) { LoadStyleFolder(c.Model(p), ReadString(folder)); });
}

// Saves the project as `second` in the folder `first`, for AS_OpenProject; `third` is kept for the
// engine's later use and must be 0 or 1.
AS_Error AS_Project_Save(const AS_Project* p, const AS_String* first, const AS_String* second,
                         uint32_t third) {
    return Run("AS_Project_Save", [&](Call& c) {
        ProjectModel& model = c.Model(p);
        const std::u16string folder = ReadString(first);
        const std::u16string name = ReadString(second);
        FailIf(third > 1, AS_ERR_INVALID_ARGUMENT);
        // Called outside the try, so a bad name or a missing folder keeps its own code,
        // AS_ERR_INVALID_ARGUMENT or AS_ERR_FOLDER_NOT_FOUND, and is not reported as a failed
        // write.
        const std::u16string path = ProjectFilePath(folder, name);
        try {
            WriteProjectFile(model, path, c.engine.pluginTransitions);
        } catch (const std::exception&) {
            Fail(AS_ERR_WRITE_FAILED);
        }
    });
}

AS_Error AS_Project_SetJacketPicture(const AS_Project* p, const AS_Stream* picture) {
    return Run("AS_Project_SetJacketPicture", [&](Call& c) {
        ProjectModel& model = c.Model(p);
        const ObjectRef ref = c.Link<Stream>(picture);
        // Tested before the field is written, so a stream of another type leaves the earlier
        // jacket picture in place. The reader asks the same of the Jacket element.
        FailIf(model.Find<Stream>(ref)->type != kStreamStill, AS_ERR_WRONG_KIND);
        model.jacketPicture = ref;
    });
}

AS_Error AS_Project_SetLanguageCode(const AS_Project* p, uint16_t code) {
    // Stored without a check; the reader takes the same range back from a file, 0 to 65535.
    return Run("AS_Project_SetLanguageCode", [&](Call& c) { c.Model(p).languageCode = code; });
}

AS_Error AS_Project_GetVideo(const AS_Project* p, uint32_t which, AS_Video* video) {
    return Run("AS_Project_GetVideo", [&](Call& c) {
        ProjectModel& model = c.Model(p);
        auto found = model.video.find(which);
        Out(video) = found != model.video.end() ? found->second : AS_Video{8000000, 63};
    });
}

AS_Error AS_Project_SetVideo(const AS_Project* p, const AS_Video* video, uint32_t which) {
    return Run("AS_Project_SetVideo", [&](Call& c) {
        ProjectModel& model = c.Model(p);
        const AS_Video& value = Out(video);
        FailIf(!ValidVideoSetting(value), AS_ERR_INVALID_ARGUMENT);
        model.video[which] = value;
    });
}

AS_Error AS_Project_GetError(const AS_Project* p) {
    // Does its own locking and gate check instead of going through Run, and hands the stored code
    // back as its return value. A result can therefore also be about this very call: a null handle
    // gives AS_ERR_INVALID_ARGUMENT and an unknown id gives AS_ERR_INVALID_HANDLE.
    Engine& engine = Engine::Get();
    std::lock_guard<std::recursive_mutex> lock(engine.mutex);
    AS_Error code = AS_OK;
    if (PassGate("AS_Project_GetError", code)) {
        return code;
    }
    uint32_t id = 0;
    if (p == nullptr) {
        return AS_ERR_INVALID_ARGUMENT;
    }
    // The id is the first four bytes of the handle; memcpy reads them whatever the alignment or
    // declared layout of AS_Project.
    std::memcpy(&id, p, sizeof id);
    auto found = engine.projects.find(id);
    return found == engine.projects.end() ? AS_ERR_INVALID_HANDLE : found->second.lastError;
}

AS_Error AS_Project_GetErrorMessage(const AS_Project* p, AS_String* message) {
    return Run(
        "AS_Project_GetErrorMessage",
        [&](Call& c) {
            const ProjectRuntime& project = c.Project(p);
            WriteString(message, ErrorMessage(project.lastError, project.lastErrorDetail));
        },
        true, false);
}

// The model back end writes nothing into the work folder, so there is nothing to remove.
AS_Error AS_Project_Cleanup(const AS_Project* p) {
    return Run("AS_Project_Cleanup", [&](Call& c) { FailIf(c.Project(p).building, AS_ERR_BUSY); });
}

AS_Error AS_Project_Close(const AS_Project* p, int32_t cleanUp) {
    return Run("AS_Project_Close", [&](Call& c) {
        ProjectRuntime& project = c.Project(p);
        FailIf(project.building, AS_ERR_BUSY);
        // Copied out first, because erasing the map entry destroys the ProjectRuntime, and
        // `project` must not be used after that.
        const uint32_t id = project.model->id;
        // Cleared before the erase, so that c keeps no pointer to the runtime being destroyed.
        c.project = nullptr;
        c.engine.projects.erase(id);
        // cleanUp only selects the log line; the steps above are the same for zero and nonzero.
        c.engine.LogLine(cleanUp ? u"AS_Project_Close with clean-up" : u"AS_Project_Close");
    });
}

} // extern "C"
