#pragma once
#include "engine/platform/Services.h"

// The game's package name, product name, version and maker, as the build sets them.
engine::AppIdentity gameIdentity();
