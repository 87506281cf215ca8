// What canvases hand a renderer: vertices in framebuffer pixels, batches by texture, shader, effect and
// clip, canvas-group alpha, masks that clip and cull, canvases in sorting order, and no work in a frame
// where nothing changed. Mesh effects change the mesh every time it is built.
#include <vector>

#include "platform/engine/material.h"
#include "platform/engine/sprite.h"
#include "platform/engine/texture2d.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_mask_2d.h"
#include "platform/ui/shadow.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_effect.h"
#include "ui_fixture.h"

namespace UiTest {
namespace {

// Builds small canvases, runs a frame and reads back the draw lists a renderer would get, along
// with the graphics' own meshes. Graphics become quads in canvas order, neighbours that can be
// drawn alike are joined into batches, and groups, masks and effects change alpha, clipping or
// vertices on the way. The lists are brought up to date by Frame(), so each test changes the
// scene, runs a frame and then reads. Screen positions follow from the canvas centre at (400,
// 300).
class DrawListTest : public UiFixture {
  protected:
    DrawListTest() : canvas(MakeCanvas()) {}

    // The position is the offset of the image's centre from its parent's centre. Without a sprite
    // the image is a plain quad with no texture.
    Image* AddImage(GameObject* parent, const std::string& name, Vector2 size, Vector2 position = {}) {
        GameObject* go = Child(parent, name, size, position);
        return go->AddComponent<Image>();
    }

    // Covers the fixture's main canvas only; tests with more canvases ask those directly or go
    // through UiSystem.
    const DrawList& List() const { return canvas->GetDrawList(); }

    Canvas* canvas;
};

TEST_F(DrawListTest, VerticesAreInFramebufferPixelsWithTheirColour) {
    Image* image = AddImage(canvas->GetGameObject(), "Box", {100, 50}, {10, 20});
    image->SetColor({1, 0, 0, 1});
    Frame();
    // Asserted, not merely expected, because front() on an empty vector is undefined.
    ASSERT_EQ(UiSystem::DrawLists().size(), 1u);
    const DrawList& list = *UiSystem::DrawLists().front();
    ASSERT_EQ(list.batches.size(), 1u);
    ASSERT_EQ(list.vertices.size(), 4u);
    // The box's bottom left is at (360, 295) on screen, its top right at (460, 345).
    const DrawVertex& bottomLeft = list.vertices[0];
    EXPECT_FLOAT_EQ(bottomLeft.x, 360);
    EXPECT_FLOAT_EQ(bottomLeft.y, 295);
    EXPECT_FLOAT_EQ(bottomLeft.u, 0);
    EXPECT_FLOAT_EQ(bottomLeft.v, 0);
    EXPECT_FLOAT_EQ(list.vertices[2].x, 460);
    EXPECT_FLOAT_EQ(list.vertices[2].y, 345);
    EXPECT_FLOAT_EQ(list.vertices[2].v, 1);
    EXPECT_EQ(bottomLeft.color, (Color32{255, 0, 0, 255}));
    // Two triangles share the diagonal from corner 0, bottom left, to corner 2, top right.
    EXPECT_EQ(list.indices, (std::vector<uint32_t>{0, 1, 2, 2, 3, 0}));
    EXPECT_EQ(list.batches[0].bounds, (Rect{360, 295, 100, 50}));
    EXPECT_EQ(list.batches[0].texture, nullptr);
}

TEST_F(DrawListTest, ConsecutiveGraphicsOfOneKindShareABatch) {
    Texture2D* texture = Texture2D::Create(8, 8);
    Sprite* sprite = Sprite::Create(texture, {0, 0, 8, 8}, {0.5f, 0.5f});
    GameObject* root = canvas->GetGameObject();
    AddImage(root, "A", {10, 10});
    AddImage(root, "B", {10, 10});
    AddImage(root, "C", {10, 10})->SetSprite(sprite);
    AddImage(root, "D", {10, 10})->SetSprite(sprite);
    Image* gray = AddImage(root, "E", {10, 10});
    gray->SetSprite(sprite);
    gray->SetMaterial(engine->Assets().Find<Material>("UI/Gray"));
    Frame();
    ASSERT_EQ(List().batches.size(), 3u);
    // Two quads of 6 indices each: A and B, which have neither sprite nor material.
    EXPECT_EQ(List().batches[0].indexCount, 12u);
    EXPECT_EQ(List().batches[1].texture, texture->Bitmap());
    // Batches lie one after another in the shared index buffer, so the second starts where the
    // first one's 12 indices end.
    EXPECT_EQ(List().batches[1].firstIndex, 12u);
    EXPECT_EQ(List().batches[1].indexCount, 12u);
    // E has the same texture as C and D; its shader alone forces the third batch.
    EXPECT_EQ(List().batches[2].shader, ShaderKind::Gray);
    EXPECT_EQ(List().vertices.size(), 20u);
}

TEST_F(DrawListTest, CanvasGroupsMultiplyTheirAlphaUnlessTheyIgnoreTheirParents) {
    GameObject* outer = Child(canvas->GetGameObject(), "Outer", {100, 100});
    outer->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    GameObject* inner = Child(outer, "Inner", {100, 100});
    auto* innerGroup = inner->AddComponent<CanvasGroup>();
    innerGroup->SetAlpha(0.5f);
    AddImage(inner, "Dot", {10, 10});
    Frame();
    ASSERT_EQ(List().vertices.size(), 4u);
    // 0.5 * 0.5 * 255 = 63.75, rounded to 64. Once the inner group ignores its parent, its own 0.5
    // gives 127.5, rounded to 128.
    EXPECT_EQ(List().vertices[0].color.a, 64);
    innerGroup->SetIgnoreParentGroups(true);
    Frame();
    EXPECT_EQ(List().vertices[0].color.a, 128);
    // A group at alpha 0 hides what is below it.
    innerGroup->SetAlpha(0);
    Frame();
    // The quad is left out altogether, not drawn with zero alpha.
    EXPECT_TRUE(List().vertices.empty());
}

TEST_F(DrawListTest, MasksClipWhatCrossesThemAndCullWhatLiesOutside) {
    GameObject* view = Child(canvas->GetGameObject(), "View", {100, 100});
    view->AddComponent<RectMask2D>();
    // Centred at x 480, it covers 430 to 530 and so crosses the view's right edge at 450.
    AddImage(view, "Crossing", {100, 20}, {80, 0});
    // Centred at x 700, far to the right of the view.
    AddImage(view, "Outside", {20, 20}, {300, 0});
    Image* free = AddImage(view, "Free", {20, 20}, {0, 80});
    // It lies above the view, at y 370 to 390, and would be culled if the mask still applied to
    // it.
    free->SetMaskable(false);
    Frame();
    // The view covers (350, 250) to (450, 350) on screen.
    ASSERT_EQ(List().batches.size(), 2u);
    EXPECT_TRUE(List().batches[0].clipped);
    EXPECT_EQ(List().batches[0].clip, (Rect{350, 250, 100, 100}));
    EXPECT_FALSE(List().batches[1].clipped);
    // Two quads remain. The crossing image keeps its four corners: the cut is left to the batch's
    // clip rectangle and is not made in the mesh.
    EXPECT_EQ(List().vertices.size(), 8u);
    // The culled image keeps its entry in the canvas and is merely marked, so the entries
    // outnumber the quads drawn.
    ASSERT_EQ(canvas->Entries().size(), 3u);
    EXPECT_TRUE(canvas->Entries()[1].culled);
}

TEST_F(DrawListTest, CanvasesDrawInSortingOrderAndNestedOnesMaySortThemselves) {
    Canvas* top = MakeCanvas("Top", 5);
    Canvas* bottom = MakeCanvas("Bottom", -1);
    GameObject* nested = Child(top->GetGameObject(), "Nested", {10, 10});
    auto* inner = nested->AddComponent<Canvas>();
    AddImage(nested, "Dot", {5, 5});
    Frame();
    // The nested canvas draws as part of its parent...
    ASSERT_EQ(UiSystem::DrawOrder(), (std::vector<Canvas*>{bottom, canvas, top}));
    EXPECT_EQ(top->GetDrawList().vertices.size(), 4u);
    // ...until it sorts itself.
    inner->SetOverrideSorting(true);
    // The order 2 places it between the main canvas and its own parent, which shows that it is
    // sorted among the root canvases.
    inner->SetSortingOrder(2);
    Frame();
    ASSERT_EQ(UiSystem::DrawOrder(), (std::vector<Canvas*>{bottom, canvas, inner, top}));
    EXPECT_TRUE(top->GetDrawList().vertices.empty());
    EXPECT_EQ(inner->GetDrawList().vertices.size(), 4u);
    // The draw lists come in the same order as the canvases in DrawOrder().
    EXPECT_EQ(UiSystem::DrawLists()[2], &inner->GetDrawList());
    // A group above fades the nested canvas too.
    top->GetGameObject()->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    Frame();
    // Sorting itself does not take the nested canvas out of its parent's groups: 0.5 * 255 rounds
    // to 128.
    EXPECT_EQ(inner->GetDrawList().vertices[0].color.a, 128);
}

// The lists are handed out as pointers to the canvases' own lists, so one kept after its canvas is
// freed would dangle.
TEST_F(DrawListTest, ADestroyedCanvasListIsNoLongerHandedOut) {
    Canvas* other = MakeCanvas("Other", 1);
    Frame();
    ASSERT_EQ(UiSystem::DrawLists().size(), 2u);
    Object::Destroy(other->GetGameObject());
    Frame();
    // Freed at the end of that frame: a renderer reading the lists after it must not find it.
    EXPECT_EQ(UiSystem::DrawLists(), (std::vector<const DrawList*>{&canvas->GetDrawList()}));
}

TEST_F(DrawListTest, AnUnchangedFrameBuildsNothingAndAChangeRebuilds) {
    Image* image = AddImage(canvas->GetGameObject(), "Box", {10, 10});
    Frame();
    // The version counts builds, so comparing it shows whether a frame did any work even when the
    // vertices come out equal.
    const uint64_t version = List().version;
    Frame();
    Frame();
    EXPECT_EQ(List().version, version);
    RectOf(image->GetGameObject())->SetAnchoredPosition({5, 0});
    Frame();
    // Exactly one more: the two idle frames added nothing, and the move costs a single build.
    EXPECT_EQ(List().version, version + 1);
    // The box is 10 wide and its centre moved to 405, so its left edge is at 400.
    EXPECT_FLOAT_EQ(List().vertices[0].x, 400);
    image->SetColor({0, 0, 1, 1});
    Frame();
    EXPECT_EQ(List().version, version + 2);
    EXPECT_EQ(List().vertices[0].color, (Color32{0, 0, 255, 255}));
    image->GetGameObject()->SetActive(false);
    Frame();
    EXPECT_TRUE(List().vertices.empty());
    // A change made while hidden shows once it is shown again.
    image->SetColor({0, 1, 0, 1});
    Frame();
    image->GetGameObject()->SetActive(true);
    Frame();
    ASSERT_EQ(List().vertices.size(), 4u);
    EXPECT_EQ(List().vertices[0].color, (Color32{0, 255, 0, 255}));
}

TEST_F(DrawListTest, TheUiEffectRidesOnTheBatchAndTheVertices) {
    Image* image = AddImage(canvas->GetGameObject(), "Box", {10, 10});
    auto* effect = image->GetGameObject()->AddComponent<UIEffect>();
    effect->SetEffectMode(UIEffect::EffectMode::Grayscale);
    // Beyond the upper limit on purpose: the batch below is expected to carry 1.
    effect->SetEffectFactor(1.5f);
    effect->SetColorFactor(0.25f);
    Frame();
    ASSERT_EQ(List().batches.size(), 1u);
    EXPECT_EQ(List().batches[0].effect.effectMode, 1);
    EXPECT_FLOAT_EQ(List().batches[0].effect.effectFactor, 1);
    EXPECT_FLOAT_EQ(List().batches[0].effect.colorFactor, 0.25f);
    // The effect also travels in the second texture coordinates, where the y component holds the
    // colour factor.
    EXPECT_EQ(image->MeshVertices()[0].uv1, (Vector4{1, 0.25f, 1, 0}));
    effect->SetEnabled(false);
    Frame();
    EXPECT_EQ(List().batches[0].effect, DrawEffect{});
    // Disabling has to rebuild the mesh too, or the old effect values would stay in the vertices.
    EXPECT_EQ(image->MeshVertices()[0].uv1, (Vector4{}));
}

TEST_F(DrawListTest, ShadowsAndOutlinesDrawCopiesBeneathTheGraphic) {
    Image* image = AddImage(canvas->GetGameObject(), "Box", {10, 10});
    auto* shadow = image->GetGameObject()->AddComponent<Shadow>();
    shadow->SetEffectDistance({2, -3});
    Frame();
    const std::vector<UIVertex>& v = image->MeshVertices();
    // Four vertices for the copy and four for the graphic, so its indices, checked below, start at
    // 4.
    ASSERT_EQ(v.size(), 8u);
    ASSERT_EQ(image->MeshIndices().size(), 12u);
    // The copy comes first, moved and in the shadow's colour; the graphic's own quad follows.
    EXPECT_EQ(v[0].position, (Vector3{-3, -8, 0}));
    EXPECT_EQ(v[0].color, (Color32{0, 0, 0, 128}));
    EXPECT_EQ(v[4].position, (Vector3{-5, -5, 0}));
    EXPECT_EQ(std::vector<uint32_t>(image->MeshIndices().begin(), image->MeshIndices().begin() + 6),
              (std::vector<uint32_t>{0, 1, 2, 2, 3, 0}));
    EXPECT_EQ(image->MeshIndices()[6], 4u);
    // Removed at once, because Destroy() would keep the shadow until the end of the next frame,
    // when it could still add its copy to the mesh.
    Object::DestroyImmediate(shadow);
    image->GetGameObject()->AddComponent<Outline>();
    Frame();
    // Four copies and the graphic make five quads: 20 vertices and 30 indices. The graphic is
    // again last, from vertex 16.
    EXPECT_EQ(image->MeshVertices().size(), 20u);
    EXPECT_EQ(image->MeshIndices().size(), 30u);
    EXPECT_EQ(image->MeshVertices()[16].position, (Vector3{-5, -5, 0}));
}

TEST_F(DrawListTest, ATextsTriangleStreamHasSixEntriesPerCharacter) {
    GameObject* go = Child(canvas->GetGameObject(), "Label", {200, 40});
    auto* text = go->AddComponent<Text>();
    text->SetText("abc");
    Frame();
    // The helper is filled by hand from the finished mesh, so the stream is tested on the same
    // vertices and triangles the text produced.
    VertexHelper vh;
    for (const UIVertex& v : text->MeshVertices()) {
        vh.AddVert(v);
    }
    for (size_t i = 0; i < text->MeshIndices().size(); i += 3) {
        vh.AddTriangle(static_cast<int>(text->MeshIndices()[i]), static_cast<int>(text->MeshIndices()[i + 1]),
                       static_cast<int>(text->MeshIndices()[i + 2]));
    }
    std::vector<UIVertex> stream;
    vh.GetUIVertexStream(stream);
    // Three characters, each two triangles with the shared corners written out twice.
    ASSERT_EQ(stream.size(), 18u);
    for (size_t i = 0; i < stream.size(); ++i) {
        const size_t k = i / 6;
        const size_t j = i % 6;
        // Maps a stream entry back to its vertex: each character k has four vertices from 4k, used
        // in the order 0, 1, 2, 2, 3, 0. For i = 7, k is 1 and j is 1, giving 7 - 2 = 5; for i =
        // 10, j is 4, giving 4 + 3 = 7.
        const size_t vertex = j < 3 ? i - 2 * k : (j == 4 ? 4 * k + 3 : (j == 3 ? 4 * k + 2 : 4 * k));
        EXPECT_EQ(stream[i].position, text->MeshVertices()[vertex].position) << i;
    }
}

}  // namespace
}  // namespace UiTest
