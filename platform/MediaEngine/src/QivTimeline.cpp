// QivTimeline: the timeline's groups, tracks and clips.
#include "MediaEngine/QivTimeline.h"

#include "MediaEngine/IQivMediaObject.h"
#include "MediaEngine/QivRenderer.h"

#include <algorithm>

namespace Velmora {

namespace {

// Puts an item before `position`; a negative position or one past the end appends. With three
// items, 1 puts it second, and both -1 and 9 put it last. A null item is refused, so these lists
// hold no nulls from here.
template <class Item>
bool InsertAt(std::vector<std::shared_ptr<Item>>& items, std::shared_ptr<Item> item, int position) {
    if (!item) {
        return false;
    }
    const size_t at = position < 0 ? items.size() : std::min(items.size(), static_cast<size_t>(position));
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
    return true;
}

} // namespace

QivClip::QivClip() = default;

// Gives back the clip's reference to its media object.
QivClip::~QivClip() {
    SetMediaObject(nullptr, u"");
}

// The clip holds one counted reference to its media object. The new one is taken before the old
// one is released, because both may be the same object, and releasing its last reference first
// would destroy it. A null object clears the path as well.
void QivClip::SetMediaObject(IQivMediaObject* media, const std::u16string& path) {
    if (media) {
        media->AddRef();
    }
    if (m_media) {
        m_media->Release();
    }
    m_media = media;
    m_path = media ? path : std::u16string();
}

bool QivTrack::AddClip(std::shared_ptr<QivClip> clip, int position) {
    return InsertAt(m_clips, std::move(clip), position);
}

bool QivGroup::AddTrack(std::shared_ptr<QivTrack> track, int position) {
    return InsertAt(m_tracks, std::move(track), position);
}

QivTimeline::QivTimeline() = default;

// The renderer is shared and may outlive the timeline, so its plain pointer back has to be
// cleared.
QivTimeline::~QivTimeline() {
    if (m_renderer) {
        m_renderer->DetachTimeline();
    }
}

bool QivTimeline::AddGroup(std::shared_ptr<QivGroup> group, int position) {
    // The kind is checked while `group` still holds its pointer; the move below empties it.
    if (!group || (group->GetKind() != QIV_GROUP_VIDEO && group->GetKind() != QIV_GROUP_AUDIO &&
                   group->GetKind() != QIV_GROUP_PICTURES)) {
        return false;
    }
    return InsertAt(m_groups, std::move(group), position);
}

// Made at the first call and kept, so later calls get the same renderer with its accepted request.
std::shared_ptr<QivRenderer> QivTimeline::GetRenderer() {
    if (!m_renderer) {
        m_renderer = std::make_shared<QivRenderer>(*this);
    }
    return m_renderer;
}

namespace {

// The clips of the first track of the first group of a kind `wanted` accepts, in timeline order.
template <class Wanted>
std::vector<std::shared_ptr<QivClip>> FirstGroupClips(const std::vector<std::shared_ptr<QivGroup>>& groups,
                                                      Wanted&& wanted) {
    for (const std::shared_ptr<QivGroup>& group : groups) {
        // A group whose first track is empty does not end the search; the next fitting group gets
        // its turn.
        if (!wanted(group->GetKind()) || group->GetTracks().empty() ||
            group->GetTracks().front()->GetClips().empty()) {
            continue;
        }
        // Sorts a copy, so the track keeps its own order. The sort is stable: two clips that both
        // start at frame 100 stay in the order in which the track holds them.
        std::vector<std::shared_ptr<QivClip>> clips = group->GetTracks().front()->GetClips();
        std::stable_sort(clips.begin(), clips.end(), [](const auto& a, const auto& b) {
            return a->GetTimelineStart() < b->GetTimelineStart();
        });
        return clips;
    }
    return {};
}

} // namespace

// Video and picture groups rank equally; the first filled one in the timeline's order is rendered.
std::vector<std::shared_ptr<QivClip>> QivTimeline::GetRenderedClips() const {
    return FirstGroupClips(m_groups,
                           [](int kind) { return kind == QIV_GROUP_VIDEO || kind == QIV_GROUP_PICTURES; });
}

std::vector<std::shared_ptr<QivClip>> QivTimeline::GetSoundClips() const {
    std::vector<std::shared_ptr<QivClip>> clips =
        FirstGroupClips(m_groups, [](int kind) { return kind == QIV_GROUP_AUDIO; });
    // Without a filled audio group the sound comes from the rendered clips themselves.
    return clips.empty() ? GetRenderedClips() : clips;
}

} // namespace Velmora
