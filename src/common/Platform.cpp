/*
 * Answers device questions from the platform kind in the running game's services. While no game
 * context exists it reports the desktop, so all the queries are then false.
 */
#include "common/Platform.h"

#include "common/GameContext.h"
#include "engine/platform/Services.h"

using engine::PlatformKind;

static PlatformKind kind() { return GameContext::has() ? GameContext::get().services().kind : PlatformKind::Desktop; }

bool Platform::isAndroid() { return kind() == PlatformKind::Android; }
bool Platform::isIPhone() { return kind() == PlatformKind::IPhone || kind() == PlatformKind::EditorMac; }
bool Platform::isOSEditor() { return kind() == PlatformKind::EditorMac; }
bool Platform::isWINEditor() { return kind() == PlatformKind::EditorWindows; }
