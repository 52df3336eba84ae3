/*
 * Registers the colours as component fields under their member names, the same members that
 * DialogDefault reads when it paints a dialog.
 */
#include "shell/DialogDefaultColors.h"

#include "engine/scene/Registry.h"

LUMETTO_COMPONENT(DialogDefaultColors) {
    f.field("colorBackgroundTransparent", &DialogDefaultColors::colorBackgroundTransparent)
        .field("colorBackground", &DialogDefaultColors::colorBackground)
        .field("colorTexts", &DialogDefaultColors::colorTexts)
        .field("colorButtons", &DialogDefaultColors::colorButtons)
        .field("colorButtonsText", &DialogDefaultColors::colorButtonsText);
}
