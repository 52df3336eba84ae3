/*
 * Keeps each text in the process before offering it to SDL's clipboard, so a read can fall back on
 * that copy when the system clipboard is missing or empty.
 */
#include "device/Clipboard.h"

#include <SDL.h>

#include "engine/core/Log.h"

Clipboard::Copy Clipboard::setText(const std::string& text) {
    held_ = text;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return Copy::NoClipboard;
    if (SDL_SetClipboardText(text.c_str()) == 0) return Copy::Taken;
    engine::log::warn(std::string("clipboard: ") + SDL_GetError());
    return Copy::Refused;
}

std::string Clipboard::getText() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return held_;
    char* t = SDL_GetClipboardText();
    std::string out = t ? t : "";
    SDL_free(t);
    return out.empty() ? held_ : out;
}
