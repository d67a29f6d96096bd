// EngineModel: slots and deep copies of a project's objects.
#include "EngineModel.h"

namespace Velmora::AsEngine {

ProjectModel::ProjectModel(const ProjectModel& o)
    : id(o.id), workFolder(o.workFolder), kind(o.kind), tv(o.tv), movies(o.movies), menus(o.menus),
      styleMenus(o.styleMenus), slideshows(o.slideshows), styleSets(o.styleSets), sessions(o.sessions),
      nullProgram(o.nullProgram), firstPlay(o.firstPlay), remote(o.remote), audio(o.audio), video(o.video),
      languageCode(o.languageCode), jacketPicture(o.jacketPicture), rom(o.rom), ddp(o.ddp),
      freeSlots_(o.freeSlots_) {
    slots_.reserve(o.slots_.size());
    // Empty slots are copied too, so indexes and generations match and every ObjectRef, including
    // those inside the cloned objects, resolves in the copy as it did in the source.
    for (const Slot& slot : o.slots_) {
        slots_.push_back(Slot{slot.generation, slot.object ? slot.object->Clone() : nullptr});
    }
}

// Takes ownership and reuses the last freed slot first. In a new model the first object gets {1,
// 1}; once it is removed, the next gets {1, 2}, and {1, 1} finds null.
ObjectRef ProjectModel::Add(std::unique_ptr<Object> object) {
    if (!freeSlots_.empty()) {
        const uint32_t index = freeSlots_.back();
        freeSlots_.pop_back();
        slots_[index].object = std::move(object);
        return ObjectRef{index + 1, slots_[index].generation};
    }
    slots_.push_back(Slot{1, std::move(object)});
    return ObjectRef{static_cast<uint32_t>(slots_.size()), 1};
}

void ProjectModel::Remove(ObjectRef ref) {
    // A stale or repeated removal stops here; otherwise the index would enter freeSlots_ twice and
    // two later objects would share one slot.
    if (!FindObject(ref)) {
        return;
    }
    Slot& slot = slots_[ref.id - 1];
    slot.object.reset();
    ++slot.generation;
    freeSlots_.push_back(ref.id - 1);
}

Object* ProjectModel::FindObject(ObjectRef ref) const {
    if (ref.id == 0 || ref.id > slots_.size()) {
        return nullptr;
    }
    const Slot& slot = slots_[ref.id - 1];
    return slot.generation == ref.generation ? slot.object.get() : nullptr;
}

// With no generation to check, an old id yields whichever object occupies the slot now.
ObjectRef ProjectModel::RefOf(uint32_t slotId) const {
    if (slotId == 0 || slotId > slots_.size() || !slots_[slotId - 1].object) {
        return {};
    }
    return ObjectRef{slotId, slots_[slotId - 1].generation};
}

} // namespace Velmora::AsEngine
