// The meshes of images: simple, nine-sliced, tiled and filled (by the area they cover and by their
// corners), and through the Image component with a real sprite.
#include <cmath>
#include <limits>
#include <vector>

#include "platform/engine/sprite.h"
#include "platform/engine/texture2d.h"
#include "platform/ui/image.h"
#include "platform/ui/image_mesh.h"
#include "ui_fixture.h"

namespace UiTest {
namespace {

// Tests the mesh builders in two layers. The plain tests call ImageMesh with rectangles and
// borders and need no canvas; the fixture tests go through an Image on a canvas and read its mesh
// after a frame. Results are judged mostly by covered area and by the presence of certain corners,
// so they do not depend on how a shape is cut into triangles. Where a vertex is read by index, the
// quad starts at the bottom left and has its top right at index 2.
const Color32 kWhite{255, 255, 255, 255};
// Left, bottom, right and top of the texture area, in that order.
const Vector4 kFullUv{0, 0, 1, 1};

// Adds up the triangles by half the cross product of two edges. The absolute value ignores
// winding, and overlapping triangles count twice, so an overlap shows up as too large an area.
double Area(const VertexHelper& vh) {
    double area = 0;
    const auto v = vh.Vertices();
    const auto idx = vh.Indices();
    // Written as i + 2 < size so that an empty mesh is skipped; size() - 2 would wrap around for
    // an unsigned zero.
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        const Vector3 a = v[idx[i]].position, b = v[idx[i + 1]].position, c = v[idx[i + 2]].position;
        area += std::abs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
    }
    return area;
}

// Compares x and y with a small tolerance, since cut positions come from float arithmetic; the
// order of the vertices does not matter.
bool HasVertex(const VertexHelper& vh, Vector2 p) {
    for (const UIVertex& v : vh.Vertices()) {
        if (std::abs(v.position.x - p.x) < 1e-3 && std::abs(v.position.y - p.y) < 1e-3) {
            return true;
        }
    }
    return false;
}

TEST(ImageMeshTest, RadialFillsCoverTheSweptShareOfTheRectangle) {
    struct Case {
        const char* name;
        FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        double share;  // of the 100 x 100 square
    };
    // A quarter of the 90 degrees is 22.5. From a corner of the square this covers a triangle with
    // legs 1 and tan(22.5) = 0.414, a share of 0.207 and not 0.25.
    const double tan22 = std::tan(22.5 * 3.14159265358979 / 180);
    // In "180 to the corner" the cut runs from the middle of a side to a far corner. The triangle
    // has legs of 50 and 100, so it covers 2500 of 10000; a plain 45 degrees would cover just
    // 0.125.
    const std::vector<Case> cases = {
        {"360 eighth", FillMethod::Radial360, 0, true, 0.125f, 0.125},
        {"360 quarter", FillMethod::Radial360, 2, false, 0.25f, 0.25},
        {"360 three quarters", FillMethod::Radial360, 1, true, 0.75f, 0.75},
        {"360 almost all", FillMethod::Radial360, 3, false, 0.875f, 0.875},
        {"90 diagonal", FillMethod::Radial90, 0, true, 0.5f, 0.5},
        {"90 quarter of the angle", FillMethod::Radial90, 2, false, 0.25f, tan22 / 2},
        {"180 half", FillMethod::Radial180, 0, true, 0.5f, 0.5},
        {"180 to the corner", FillMethod::Radial180, 3, true, 0.25f, 0.25},
        {"full", FillMethod::Radial360, 0, true, 1.0f, 1.0},
    };
    for (const Case& c : cases) {
        VertexHelper vh;
        ImageMesh::Filled(vh, {0, 0, 100, 100}, kFullUv, kWhite, {c.method, c.amount, c.origin, c.clockwise});
        // Dividing by 100 * 100 turns the area into a share.
        EXPECT_NEAR(Area(vh) / 10000, c.share, 1e-4) << c.name;
    }
}

TEST(ImageMeshTest, ARadialFillSweepsFromItsOriginInItsDirection) {
    // From the top, a quarter clockwise covers the top right quadrant, counter-clockwise the top left.
    VertexHelper clockwise;
    ImageMesh::Filled(clockwise, {0, 0, 100, 100}, kFullUv, kWhite, {FillMethod::Radial360, 0.25f, 2, true});
    // The centre, the middle of the top side, the corner, and the middle of the right side bound
    // the quadrant.
    for (const Vector2 p : {Vector2{50, 50}, Vector2{50, 100}, Vector2{100, 100}, Vector2{100, 50}}) {
        EXPECT_TRUE(HasVertex(clockwise, p)) << p.ToString();
    }
    EXPECT_FALSE(HasVertex(clockwise, {0, 100}));
    VertexHelper counter;
    ImageMesh::Filled(counter, {0, 0, 100, 100}, kFullUv, kWhite, {FillMethod::Radial360, 0.25f, 2, false});
    EXPECT_TRUE(HasVertex(counter, {0, 100}));
    EXPECT_TRUE(HasVertex(counter, {0, 50}));
    // Texture coordinates follow the positions.
    for (const UIVertex& v : counter.Vertices()) {
        // The rectangle starts at 0, is 100 wide and high, and uses the full texture, so each
        // coordinate is simply the position divided by 100.
        EXPECT_NEAR(v.uv0.x, v.position.x / 100, 1e-5);
        EXPECT_NEAR(v.uv0.y, v.position.y / 100, 1e-5);
    }
    // Nothing below the smallest fill, and out-of-range amounts are clamped.
    VertexHelper none;
    ImageMesh::Filled(none, {0, 0, 100, 100}, kFullUv, kWhite, {FillMethod::Radial360, 0.0005f, 0, true});
    ImageMesh::Filled(none, {0, 0, 100, 100}, kFullUv, kWhite,
                      {FillMethod::Radial360, std::numeric_limits<float>::quiet_NaN(), 0, true});
    // Both calls wrote to the same helper, so one count covers the tiny amount and the NaN.
    EXPECT_EQ(none.CurrentVertCount(), 0);
}

TEST(ImageMeshTest, LinearFillsCutTheQuadAndItsTextureFromTheOrigin) {
    VertexHelper fromRight;
    // Origin 1 is the right side here: 0.3 of 100 leaves the left edge at 70, and the texture is
    // cut at 0.7 to match.
    ImageMesh::Filled(fromRight, {0, 0, 100, 40}, kFullUv, kWhite, {FillMethod::Horizontal, 0.3f, 1, true});
    ASSERT_EQ(fromRight.CurrentVertCount(), 4);
    EXPECT_NEAR(fromRight.Vertices()[0].position.x, 70, 1e-4);
    EXPECT_NEAR(fromRight.Vertices()[0].uv0.x, 0.7, 1e-5);
    EXPECT_NEAR(fromRight.Vertices()[2].position.x, 100, 1e-4);
    VertexHelper fromBottom;
    ImageMesh::Filled(fromBottom, {0, 0, 100, 40}, {0.5f, 0, 1, 0.5f}, kWhite,
                      {FillMethod::Vertical, 0.5f, 0, true});
    EXPECT_NEAR(fromBottom.Vertices()[1].position.y, 20, 1e-4);
    // The texture area runs from 0 to 0.5 in height, so half of the fill ends at 0.25, just as
    // half of the 40 units ends at 20.
    EXPECT_NEAR(fromBottom.Vertices()[1].uv0.y, 0.25, 1e-5);
    EXPECT_NEAR(Area(fromBottom), 2000, 1e-3);
}

TEST(ImageMeshTest, NineSlicesKeepTheCornersAndShrinkBordersThatDoNotFit) {
    const Vector4 inner{0.25f, 0.25f, 0.75f, 0.75f};
    VertexHelper vh;
    // The border is left 10, bottom 10, right 20 and top 5, which puts the centre cell between
    // (10, 10) and (80, 55).
    ImageMesh::Sliced(vh, {0, 0, 100, 60}, kFullUv, inner, {10, 10, 20, 5}, kWhite, true);
    // Each of the nine cells has its own four vertices; neighbours do not share them.
    EXPECT_EQ(vh.CurrentVertCount(), 9 * 4);
    for (const Vector2 p : {Vector2{10, 10}, Vector2{80, 55}, Vector2{100, 60}}) {
        EXPECT_TRUE(HasVertex(vh, p)) << p.ToString();
    }
    EXPECT_NEAR(Area(vh), 6000, 1e-3);
    VertexHelper hollow;
    ImageMesh::Sliced(hollow, {0, 0, 100, 60}, kFullUv, inner, {10, 10, 20, 5}, kWhite, false);
    EXPECT_EQ(hollow.CurrentVertCount(), 8 * 4);
    // The hollow version lacks the centre cell, which is 100 - 30 = 70 wide and 60 - 15 = 45 high.
    EXPECT_NEAR(Area(hollow), 6000 - 70 * 45, 1e-3);
    // 30 units of border in 20 units of width: both shrink by a third and the middle column vanishes.
    VertexHelper narrow;
    ImageMesh::Sliced(narrow, {0, 0, 20, 60}, kFullUv, inner, {10, 10, 20, 5}, kWhite, true);
    EXPECT_EQ(narrow.CurrentVertCount(), 6 * 4);
    // The left border becomes 10 * 20 / 30 = 6.67. The height still has room for its 15 units of
    // border, so the bottom one stays at 10.
    EXPECT_TRUE(HasVertex(narrow, {20.0f / 3, 10}));
}

TEST(ImageMeshTest, TilesRepeatAndCutTheLastRowAndColumn) {
    VertexHelper vh;
    ImageMesh::Tiled(vh, {0, 0, 100, 50}, kFullUv, {30, 20}, kWhite);
    // 100 / 30 needs four columns, the last one 10 wide, and 50 / 20 needs three rows, the last
    // one 10 high.
    EXPECT_EQ(vh.CurrentVertCount(), 12 * 4);
    EXPECT_NEAR(Area(vh), 5000, 1e-2);
    bool cutColumn = false;
    for (const UIVertex& v : vh.Vertices()) {
        // The cut column shows 10 of 30 units, so its texture must end at 1/3 and not be squeezed
        // to fit.
        cutColumn = cutColumn || (std::abs(v.position.x - 100) < 1e-3 && std::abs(v.uv0.x - 1.0f / 3) < 1e-4);
    }
    EXPECT_TRUE(cutColumn);
    // Tiles far too small for the rectangle are drawn larger rather than by the million.
    VertexHelper many;
    // Taken literally, this would need 100000 x 100000 tiles.
    ImageMesh::Tiled(many, {0, 0, 1000, 1000}, kFullUv, {0.01f, 0.01f}, kWhite);
    EXPECT_LE(many.CurrentVertCount(), ImageMesh::MAX_TILES * 4);
    // The limit must not leave gaps: the larger tiles still cover the whole rectangle.
    EXPECT_NEAR(Area(many), 1e6, 1);
}

TEST(ImageMeshTest, PreservingTheAspectPlacesThePictureByThePivot) {
    // The picture fits by height at 50 x 100. Of the 150 units left over in width, the pivot puts
    // half, 75, on the left; with a pivot of 0 there are none.
    EXPECT_EQ(ImageMesh::PreserveAspect({0, 0, 200, 100}, {50, 100}, {0.5f, 0.5f}), (Rect{75, 0, 50, 100}));
    EXPECT_EQ(ImageMesh::PreserveAspect({0, 0, 200, 100}, {50, 100}, {0, 0}), (Rect{0, 0, 50, 100}));
    // Here the width decides: 200 x 50 shrinks to 100 x 25, and a pivot of 1 puts the 75 spare
    // units below the picture.
    EXPECT_EQ(ImageMesh::PreserveAspect({0, 0, 100, 100}, {200, 50}, {0.5f, 1}), (Rect{0, 75, 100, 25}));
}

class ImageComponentTest : public UiFixture {};

TEST_F(ImageComponentTest, ASlicedSpriteUsesItsBorderAtTheCanvasPixelsPerUnit) {
    Texture2D* texture = Texture2D::Create(64, 64);
    Sprite* sprite = Sprite::Create(texture, {0, 0, 64, 64}, {0.5f, 0.5f}, 100, {16, 16, 16, 16});
    GameObject* go = Child(MakeCanvas()->GetGameObject(), "Frame", {200, 100});
    auto* image = go->AddComponent<Image>();
    image->SetSprite(sprite);
    image->SetType(Image::Type::Sliced);
    Frame();
    ASSERT_EQ(image->MeshVertices().size(), 36u);
    VertexHelper vh;
    for (const UIVertex& v : image->MeshVertices()) {
        vh.AddVert(v);
    }
    // The rectangle runs from (-100, -50) to (100, 50) around its pivot, so a border of 16 puts
    // the inner corners at (-84, -34) and (84, 34).
    EXPECT_TRUE(HasVertex(vh, {-84, -34}));
    EXPECT_TRUE(HasVertex(vh, {84, 34}));
    EXPECT_EQ(image->MainTexture(), texture->Bitmap());
    // Doubling the multiplier halves the border.
    image->SetPixelsPerUnitMultiplier(2);
    Frame();
    // Without clearing, vertices of the first mesh would stay in the helper and could satisfy the
    // check below.
    vh.Clear();
    for (const UIVertex& v : image->MeshVertices()) {
        vh.AddVert(v);
    }
    // A border of 8 now: -100 + 8 = -92 and -50 + 8 = -42.
    EXPECT_TRUE(HasVertex(vh, {-92, -42}));
}

TEST_F(ImageComponentTest, AFilledImageRebuildsWhenItsAmountChanges) {
    GameObject* go = Child(MakeCanvas()->GetGameObject(), "Bar", {100, 10});
    auto* image = go->AddComponent<Image>();
    image->SetType(Image::Type::Filled);
    image->SetFillMethod(FillMethod::Horizontal);
    image->SetFillAmount(0.25f);
    Frame();
    ASSERT_EQ(image->MeshVertices().size(), 4u);
    // The bar runs from -50 to 50, so a quarter of it ends at -50 + 25 = -25.
    EXPECT_NEAR(image->MeshVertices()[2].position.x, -25, 1e-4);
    image->SetFillAmount(0.75f);
    // Checked before the frame: the setter only marks the mesh, and the frame builds it.
    EXPECT_TRUE(image->IsVerticesDirty());
    Frame();
    EXPECT_NEAR(image->MeshVertices()[2].position.x, 25, 1e-4);
    image->SetFillAmount(0);
    Frame();
    // An amount of 0 must clear the previous mesh, not leave the old bar standing.
    EXPECT_TRUE(image->MeshVertices().empty());
}

}  // namespace
}  // namespace UiTest
