/*
 * Compares one platform kind, read from the running engine's services on each call; before an
 * engine exists it counts as the desktop, so all four tests answer false.
 */
#include "common/Platform.h"

#include "engine/app/Engine.h"

using engine::PlatformKind;

static PlatformKind kind() {
    return engine::Engine::hasCurrent() ? engine::Engine::current().services().kind : PlatformKind::Desktop;
}

bool Platform::isAndroid() { return kind() == PlatformKind::Android; }
bool Platform::isIPhone() { return kind() == PlatformKind::IPhone || kind() == PlatformKind::EditorMac; }
bool Platform::isOSEditor() { return kind() == PlatformKind::EditorMac; }
bool Platform::isWINEditor() { return kind() == PlatformKind::EditorWindows; }
