// A mesh effect that adds extra horizontal space between the characters of a text: the k-th character
// (counting from 0) moves right by k spacings, in layout units; y is unchanged. Texts of one character
// are left alone. Main thread only.
#pragma once

#include "platform/ui/base_mesh_effect.h"

namespace Zub::UI {

class TextSpacing : public Platform::UI::BaseMeshEffect {
  public:
    static const Platform::TypeInfo& StaticType();
    const Platform::TypeInfo& GetTypeInfo() const override;

    float Spacing() const { return _textSpacing; }
    // Rebuilds the text's mesh with the new spacing.
    void SetSpacing(float spacing);

    void ModifyMesh(Platform::UI::VertexHelper& vh) override;

    float _textSpacing = 1;

  private:
    std::vector<Platform::UI::UIVertex> stream_;
};

}  // namespace Zub::UI
