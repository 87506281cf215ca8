// Places rectangles into a growing area in rows ("shelves"): each rectangle goes on the lowest shelf that
// is tall enough without wasting much height, or on a new shelf. Glyphs of one size are about one height,
// so shelves pack them tightly and placing is a short scan.
#pragma once

#include <optional>
#include <vector>

namespace Platform::Render {

class ShelfPacker {
  public:
    struct Spot {
        int x = 0;
        int y = 0;  // from the top
    };

    ShelfPacker(int width, int height) : width_(width), height_(height) {}

    // Nothing when the rectangle does not fit in what is left.
    std::optional<Spot> Place(int width, int height);
    // Existing spots stay where they are; shelves may then extend into the new area.
    void Grow(int width, int height);
    void Reset();

  private:
    struct Shelf {
        int y = 0;
        int height = 0;
        int used = 0;
    };

    int width_;
    int height_;
    int bottom_ = 0;
    std::vector<Shelf> shelves_;
};

}  // namespace Platform::Render
