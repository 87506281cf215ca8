// The engine's immediate-mode GUI: windows, boxes, labels and drag areas that code draws anew on every GUI
// pass, in screen pixels from the top left with y down, as the engine's GUI counts. Once a frame, after
// the interface's render phase, the OnGUI of every registered client builds one draw list, which the
// renderer draws above every canvas. A window's contents are placed relative to the window and cut to
// it; the primary pointer drags a window by its drag area. Labels that did not change keep their layout
// and an unchanged pass leaves the list's version alone, so a steady display repaints nothing. Main
// thread only.
#pragma once

#include <functional>
#include <string_view>

#include "platform/gui/gui_client.h"
#include "platform/gui/gui_skin.h"
#include "platform/math/color.h"
#include "platform/math/rect.h"
#include "platform/ui/draw_list.h"

namespace Platform::Gui {

class Gui {
  public:
    Gui() = delete;

    // Tints everything drawn after it in the pass; white at the start of each client's OnGUI.
    static Color GetColor();
    static void SetColor(Color color);
    static GuiSkin& Skin();

    // Draws the window and calls `contents` with its id inside it; returns the window's rectangle, moved
    // when it is being dragged.
    static Rect Window(int id, Rect rect, const std::function<void(int)>& contents, std::string_view title);
    static void Box(Rect position, std::string_view text);
    static void Label(Rect position, std::string_view text);
    static void Label(Rect position, std::string_view text, const GuiStyle& style);
    // Inside a window's contents: the part of the window (window coordinates) that drags it.
    static void DragWindow(Rect position);

    static void AddClient(IGuiClient* client);
    static void RemoveClient(IGuiClient* client);
    // Joins the engine's render phase after the interface; later calls do nothing.
    static void EnsureInstalled();
    // One pass: every client's OnGUI, then the list is published when it changed.
    static void RunPass();
    static const UI::DrawList& GetDrawList();
    static void Reset();
};

}  // namespace Platform::Gui
