#pragma once

#include "game/drawing/DrawingPad.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <string>

namespace quillora {
class DrawingPadV2;
}

namespace quillora::scenes {

// What a scene builder of a drawing screen gets back to wire into the rest of its scene.
struct DrawingPadObjects {
    // "DrawingPadContainer": the canvas frame, whose screenshot is the drawing's picture (pivot bottom-left).
    engine::Ref<engine::GameObject> container;
    // "DrawingPadV2", the canvas, under the container. UI widgets do not keep touches off it, so a scene puts it
    // in SceneHandler::GoDrawingPads for popups to park.
    engine::Ref<DrawingPadV2> canvas;
    // "DrawingPad", the tool panel.
    engine::Ref<DrawingPad> panel;
    // "BtnSubmitDrawing" (solo only): the drawing screen binds its click.
    engine::Ref<engine::GameObject> submitButton;
    // "ColorPicker": the hidden colour picker popup that the canvas colour button opens; empty here, the picker's
    // own builder fills it and closes it.
    engine::Ref<engine::GameObject> colorPicker;
};

// A drawing screen's canvas and its tool panel, laid out in the 1080 x 1920 reference space: the square canvas over
// y 420..1500, and below it the colour row (y 345; also the place of the sticker row), the tool row (y 215) with the
// brush, paint bucket, spray, magic pen, sticker, eraser, thickness, undo, clear and canvas colour buttons, the
// all-colours panel over the lower 430 units, and in solo the submit button (y 75). The thickness row pops up
// over the canvas's lower edge (y 470). The panel's buttons are bound to their handlers here.
DrawingPadObjects BuildDrawingPad(engine::GameObject& parent, DrawingPad::GameMode mode);

// A canvas in its frame as the drawing screens place it: the frame containerName, a square over y 420..1500 (pivot
// bottom-left, so its screenshot is the drawing's picture), holding "PadHolder" and the canvas object padName.
// BuildDrawingPad makes "DrawingPadContainer" and "DrawingPadV2"; replay screens make their own.
DrawingPadV2& BuildCanvasFrame(engine::GameObject& parent, std::string containerName, std::string padName);

// The swatch template: "BrushColor", a 90 x 90 tinted button with its selection mark "ImageSelected".
engine::GameObject& BuildBrushColorSwatch(engine::GameObject& parent);

} // namespace quillora::scenes
