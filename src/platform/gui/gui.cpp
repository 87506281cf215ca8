/*
 * Turns GUI calls into a list of textured triangles once per render phase. RunPass reads the
 * pointer, has the registered clients draw into the building list, and swaps that list with the
 * published one only if the two differ. All calls work on one shared State: Window sets the window
 * under way, by which the widgets in its contents are moved and clipped, and DragWindow records a
 * grab that Window applies on later passes. Drawing belongs inside OnGUI, because RunPass clears
 * the building list before it calls the clients.
 */
#include "platform/gui/gui.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "platform/engine/debug.h"
#include "platform/engine/engine.h"
#include "platform/engine/screen_metrics.h"
#include "platform/ui/pointer_dispatcher.h"
#include "platform/ui/text_graphic.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/ui_system.h"

namespace Platform::Gui {
namespace {

// Padding would bring bytes of no defined value into SameList's memcmp and make equal passes look
// different.
static_assert(sizeof(UI::DrawVertex) == 20, "vertices are compared as their bytes");

struct LabelEntry {
    std::string text;
    UI::TextGenerationSettings settings;
    uint64_t generation = 0;
    UI::TextLayoutResult layout;
};

struct State {
    bool installed = false;
    bool inPass = false;
    std::vector<IGuiClient*> clients;
    std::vector<IGuiClient*> calling;  // the clients of the pass under way, kept for its memory
    Color color = Color::White();
    GuiSkin skin;
    // The primary pointer, in GUI coordinates.
    bool pressed = false;
    // True only in the pass that first sees the press, so holding the button and moving onto a
    // drag area starts no drag.
    bool pressBegan = false;
    Vector2 pointer;
    int dragId = -1;
    Vector2 grab;
    // The window being filled: its id and rectangle (GUI coordinates); -1 outside windows.
    int windowId = -1;
    Rect window;
    float screenHeight = 0;
    std::vector<LabelEntry> labels;
    size_t labelIndex = 0;
    UI::DrawList building;
    UI::DrawList published;
};

State& S() {
    static State state;
    return state;
}

// GUI coordinates (top left, y down) to the screen's (bottom left, y up).
Rect ToScreen(const Rect& r) {
    // The result's y is the lower edge: at height 1080 a rectangle with y 10 and height 20 gets
    // 1080 - 10 - 20 = 1050.
    return {r.x, S().screenHeight - r.y - r.height, r.width, r.height};
}

// Window to GUI coordinates: in a window at (100, 50), (10, 20) becomes (110, 70). Outside windows
// the rectangle is returned unchanged.
Rect Offset(const Rect& r) {
    const State& s = S();
    return s.windowId < 0 ? r : Rect{r.x + s.window.x, r.y + s.window.y, r.width, r.height};
}

// Reuses the last batch if texture and clipping match, and looks no further back, since joining an
// earlier batch would break the drawing order and the contiguous index range. The reference holds
// until the next batch is added.
UI::DrawBatch& BatchFor(std::shared_ptr<const Render::Bitmap> texture) {
    State& s = S();
    UI::DrawList& list = s.building;
    const bool clipped = s.windowId >= 0;
    const Rect clip = clipped ? ToScreen(s.window) : Rect{};
    if (!list.batches.empty()) {
        UI::DrawBatch& last = list.batches.back();
        if (last.texture == texture && last.clipped == clipped && last.clip == clip) {
            return last;
        }
    }
    UI::DrawBatch batch;
    batch.texture = std::move(texture);
    batch.clipped = clipped;
    batch.clip = clip;
    batch.firstIndex = static_cast<uint32_t>(list.indices.size());
    list.batches.push_back(batch);
    return list.batches.back();
}

void AddQuad(UI::DrawBatch& batch, const UI::DrawVertex (&corners)[4]) {
    UI::DrawList& list = S().building;
    const auto first = static_cast<uint32_t>(list.vertices.size());
    for (const UI::DrawVertex& v : corners) {
        list.vertices.push_back(v);
        const Rect point{v.x, v.y, 0, 0};
        // The first corner of an empty batch starts the bounds, so that they take in no point that
        // was never drawn. indexCount rises only after the loop, so the corner is checked as well.
        batch.bounds =
            batch.indexCount == 0 && &v == &corners[0]
                ? point
                : Rect::MinMaxRect(std::min(batch.bounds.XMin(), v.x), std::min(batch.bounds.YMin(), v.y),
                                   std::max(batch.bounds.XMax(), v.x), std::max(batch.bounds.YMax(), v.y));
    }
    // Two triangles share the diagonal from corner 0 to 2; with 4 vertices already in the list the
    // indices are 4, 5, 6, 6, 7, 4.
    for (const uint32_t corner : {0u, 1u, 2u, 2u, 3u, 0u}) {
        list.indices.push_back(first + corner);
    }
    batch.indexCount += 6;
}

void FillRect(const Rect& guiRect, Color color) {
    if (color.a <= 0) {
        return;
    }
    const Rect r = ToScreen(guiRect);
    const Color32 c = Color32::FromColor(color * S().color);
    UI::DrawBatch& batch = BatchFor(nullptr);
    AddQuad(batch, {{r.XMin(), r.YMin(), 0, 0, c},
                    {r.XMin(), r.YMax(), 0, 1, c},
                    {r.XMax(), r.YMax(), 1, 1, c},
                    {r.XMax(), r.YMin(), 1, 0, c}});
}

// Leaves out richText, verticalOverflow and pivot, which DrawText sets the same for every label;
// one that starts to vary must be added here.
bool SameSettings(const UI::TextGenerationSettings& a, const UI::TextGenerationSettings& b) {
    return a.font == b.font && a.fontSize == b.fontSize && a.textAnchor == b.textAnchor &&
           a.horizontalOverflow == b.horizontalOverflow && a.generationExtents == b.generationExtents &&
           a.color == b.color;
}

// The label's layout, made again only when its text, settings or the glyph texture changed.
const UI::TextLayoutResult& LayoutOf(std::string_view text, const UI::TextGenerationSettings& settings) {
    // Slots go by call order, so a label added in front shifts those after it, and they are laid
    // out again unless they happen to match. The returned reference is good until the next call,
    // which may grow the vector.
    State& s = S();
    if (s.labelIndex == s.labels.size()) {
        s.labels.emplace_back();
    }
    LabelEntry& entry = s.labels[s.labelIndex++];
    const uint64_t generation = UI::TextGraphic::RebuildGeneration();
    if (entry.generation == generation && entry.text == text && SameSettings(entry.settings, settings) &&
        !entry.layout.vertices.empty()) {
        return entry.layout;
    }
    entry.text.assign(text);
    entry.settings = settings;
    entry.generation = generation;
    UI::TextLayout::Current().Populate(entry.text, settings, entry.layout);
    return entry.layout;
}

void DrawText(const Rect& guiRect, std::string_view text, const GuiStyle& style) {
    if (text.empty()) {
        return;
    }
    UI::TextGenerationSettings settings;
    settings.font = style.font;
    settings.fontSize = style.EffectiveFontSize();
    settings.richText = false;
    settings.textAnchor = style.alignment;
    settings.horizontalOverflow =
        style.wordWrap ? UI::HorizontalWrapMode::Wrap : UI::HorizontalWrapMode::Overflow;
    settings.verticalOverflow = UI::VerticalWrapMode::Overflow;
    settings.generationExtents = {guiRect.width, guiRect.height};
    settings.pivot = {0, 0};
    settings.color = (style.normal ? style.normal->textColor : Color::White()) * S().color;
    const UI::TextLayoutResult& layout = LayoutOf(text, settings);
    const Rect r = ToScreen(guiRect);
    UI::DrawBatch& batch = BatchFor(layout.atlas);
    const std::vector<UI::UIVertex>& v = layout.vertices;
    // Four vertices make a quad; 10 would give quads at 0 and 4 and leave the last two out.
    for (size_t i = 0; i + 3 < v.size(); i += 4) {
        UI::DrawVertex corners[4];
        for (size_t k = 0; k < 4; ++k) {
            const UI::UIVertex& u = v[i + k];
            corners[k] = {r.x + u.position.x, r.y + u.position.y, u.uv0.x, u.uv0.y, u.color};
        }
        AddQuad(batch, corners);
    }
}

void DrawStyled(const Rect& guiRect, std::string_view text, const GuiStyle& style) {
    if (style.normal) {
        FillRect(guiRect, style.normal->background);
    }
    DrawText(guiRect, text, style);
}

bool SameBatch(const UI::DrawBatch& a, const UI::DrawBatch& b) {
    return a.texture == b.texture && a.clipped == b.clipped && a.clip == b.clip && a.bounds == b.bounds &&
           a.firstIndex == b.firstIndex && a.indexCount == b.indexCount;
}

bool SameList(const UI::DrawList& a, const UI::DrawList& b) {
    // Vertex counts are compared first so that memcmp never reads past the shorter array.
    return a.vertices.size() == b.vertices.size() && a.indices == b.indices &&
           std::equal(a.batches.begin(), a.batches.end(), b.batches.begin(), b.batches.end(), SameBatch) &&
           (a.vertices.empty() || std::memcmp(a.vertices.data(), b.vertices.data(),
                                              a.vertices.size() * sizeof(UI::DrawVertex)) == 0);
}

// Needs this pass's screenHeight: at 1080 a pointer at y 1000 becomes 80. Without pointer data the
// last position stays; a release ends the drag.
void ReadPointer() {
    State& s = S();
    const bool pressed = UI::PointerDispatcher::IsPressed(0);
    s.pressBegan = pressed && !s.pressed;
    s.pressed = pressed;
    if (const auto data = UI::PointerDispatcher::Pointer(0)) {
        s.pointer = {data->position.x, s.screenHeight - data->position.y};
    }
    if (!pressed) {
        s.dragId = -1;
    }
}

void CallClients() {
    State& s = S();
    // On a copy: a client may add or remove clients.
    s.calling.assign(s.clients.begin(), s.clients.end());
    for (IGuiClient* client : s.calling) {
        // A client removed earlier in this pass may be destroyed already, so its pointer is not
        // called. One added during the pass first draws in the next.
        if (std::find(s.clients.begin(), s.clients.end(), client) == s.clients.end()) {
            continue;
        }
        s.color = Color::White();
        s.windowId = -1;
        try {
            client->OnGUI();
        } catch (const std::exception& e) {
            Debug::LogException(e);
        }
    }
}

}  // namespace

Color Gui::GetColor() {
    return S().color;
}

void Gui::SetColor(Color color) {
    S().color = color;
}

GuiSkin& Gui::Skin() {
    return S().skin;
}

// The position is not stored: the caller must pass the returned rectangle back next time, or the
// window jumps back on release. A window at (100, 50) pressed at (120, 60) has grab (20, 10); with
// the pointer at (220, 90) it moves to (200, 80). The id must not be negative, which means no
// window.
Rect Gui::Window(int id, Rect rect, const std::function<void(int)>& contents, std::string_view title) {
    State& s = S();
    if (s.dragId == id && s.pressed) {
        rect.x = s.pointer.x - s.grab.x;
        rect.y = s.pointer.y - s.grab.y;
    }
    // Drawn before windowId is set, so that the frame is not clipped to the window itself.
    DrawStyled(rect, title, s.skin.window);
    const int outerId = s.windowId;
    const Rect outer = s.window;
    s.windowId = id;
    s.window = rect;
    if (contents) {
        try {
            contents(id);
        } catch (const std::exception& e) {
            Debug::LogException(e);
        }
    }
    // Runs after a caught exception too, so a nested window gives its outer one back.
    s.windowId = outerId;
    s.window = outer;
    return rect;
}

void Gui::Box(Rect position, std::string_view text) {
    DrawStyled(Offset(position), text, S().skin.box);
}

void Gui::Label(Rect position, std::string_view text) {
    Label(position, text, S().skin.label);
}

void Gui::Label(Rect position, std::string_view text, const GuiStyle& style) {
    DrawStyled(Offset(position), text, style);
}

void Gui::DragWindow(Rect position) {
    State& s = S();
    if (s.windowId < 0 || !s.pressBegan || s.dragId >= 0) {
        return;
    }
    const Rect area = Offset(position);
    // The pointer must also be in the window, as a drag area may reach past the clipped edge.
    if (area.Contains(s.pointer) && s.window.Contains(s.pointer)) {
        s.dragId = s.windowId;
        s.grab = {s.pointer.x - s.window.x, s.pointer.y - s.window.y};
    }
}

// Keeps the bare pointer, so a client must be removed before it is destroyed. Adding it twice has
// no effect.
void Gui::AddClient(IGuiClient* client) {
    EnsureInstalled();
    std::vector<IGuiClient*>& clients = S().clients;
    if (std::find(clients.begin(), clients.end(), client) == clients.end()) {
        clients.push_back(client);
    }
}

void Gui::RemoveClient(IGuiClient* client) {
    std::erase(S().clients, client);
}

void Gui::EnsureInstalled() {
    State& s = S();
    if (s.installed) {
        return;
    }
    s.installed = true;
    // After the interface, so that the GUI's list is built once the canvases' are.
    UI::UiSystem::EnsureInstalled();
    Engine::RenderPhase().Add([] { RunPass(); });
    Engine::Stopped().Add([] { Reset(); });
}

void Gui::RunPass() {
    State& s = S();
    if (s.inPass) {
        return;
    }
    s.inPass = true;
    s.screenHeight = static_cast<float>(ScreenMetrics::Height());
    ReadPointer();
    s.building.Clear();
    s.labelIndex = 0;
    CallClients();
    s.labels.resize(s.labelIndex);
    if (!SameList(s.building, s.published)) {
        // The old list moves to building, to be cleared and refilled next pass.
        std::swap(s.building, s.published);
        s.published.version = UI::DrawList::NextVersion();
    }
    s.inPass = false;
}

const UI::DrawList& Gui::GetDrawList() {
    return S().published;
}

// Clients are dropped and must be added again after a stop; installed stays true, which keeps the
// handlers from being added twice.
void Gui::Reset() {
    State& s = S();
    s.clients.clear();
    s.labels.clear();
    s.building.Clear();
    s.published.Clear();
    s.published.version = UI::DrawList::NextVersion();
    s.dragId = -1;
    s.pressed = false;
    s.color = Color::White();
}

}  // namespace Platform::Gui
