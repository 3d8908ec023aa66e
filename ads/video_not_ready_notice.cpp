/*
 * Puts up a message panel and takes it down after a real-time wait. Callers that hold only the
 * world enter through the static lookup, which passes on to one enabled notice.
 */
#include "ads/video_not_ready_notice.h"

#include <string>

#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/ui/text.h"

namespace triform {

void VideoNotReadyNotice::onStart() {
    if (SceneObject* p = panel.get()) p->setActive(false);
}

void VideoNotReadyNotice::show() {
    SceneObject* p = panel.get();
    if (!p) return;
    if (Text* t = message.get()) t->text = std::string(kMessage);
    p->setActive(true);
    // Ends the earlier wait first: otherwise a second tap at 2 s would lose the panel at 2.5 s,
    // not 4.5 s.
    stopRoutine(hide_);
    hide_ = startRoutine(hideLater());
}

Routine VideoNotReadyNotice::hideLater() {
    co_await waitRealSeconds(kSeconds);
    // Looked up again, since the object may have gone during the wait.
    if (SceneObject* p = panel.get()) p->setActive(false);
}

void VideoNotReadyNotice::showIn(World& world) {
    for (VideoNotReadyNotice* notice : world.componentsOf<VideoNotReadyNotice>(true)) {
        if (!notice->enabled()) continue;
        notice->show();
        return;
    }
}

void VideoNotReadyNotice::reflect(ClassBuilder<VideoNotReadyNotice>& c) {
    c.field("panel", &VideoNotReadyNotice::panel)
        .field("message", &VideoNotReadyNotice::message)
        .method("show", &VideoNotReadyNotice::show);
}

}  // namespace triform
