#pragma once
#include <SDL.h>

#include <string>
#include <vector>

namespace engine {

// Where frames go: a window, or an offscreen surface for tests and --headless runs.
class Backend {
public:
    virtual ~Backend();
    virtual SDL_Renderer* renderer() = 0;
    virtual int width() const = 0;  // output pixels
    virtual int height() const = 0;
    virtual void present() = 0;
    // Shows a frame of which only these output rectangles changed (nothing when empty).
    virtual void present(const std::vector<SDL_Rect>& changed) {
        if (!changed.empty()) present();
    }
    // Whether the frame's pixels stay from one frame to the next, so only what changed is drawn.
    virtual bool keepsPixels() const { return true; }
    // The current frame as an RGBA32 surface (the caller frees it), or nullptr.
    // Call after drawing and before present(): presenting may discard the back buffer.
    virtual SDL_Surface* capture() = 0;
    virtual bool isHeadless() const = 0;
    // Between a window and full screen; nothing where there is no window.
    virtual void toggleFullscreen() {}
};

// Reads the renderer's current target into a new RGBA32 surface of w x h, or nullptr.
SDL_Surface* readPixels(SDL_Renderer* r, int w, int h);

bool savePng(SDL_Surface* surface, const std::string& path, std::string* err);
// The same PNG in memory, for a picture saved under more than one name; and writing it out.
bool encodePng(SDL_Surface* surface, std::vector<uint8_t>& out, std::string* err);
bool writePng(const std::vector<uint8_t>& png, const std::string& path, std::string* err);

}  // namespace engine
