// Makes a screen's status visible when the app runs headless: every frame it reads a status text and a
// filled image (the progress) and hands them to a StatusLineRenderer writing to standard output, redrawn
// in place on a terminal and as sparse plain lines otherwise. Main thread only.
#pragma once

#include <atomic>
#include <memory>
#include <optional>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/ref.h"
#include "platform/engine/type_info.h"
#include "platform/ui/image.h"
#include "platform/ui/status_line_renderer.h"
#include "platform/ui/text.h"

namespace Platform::UI {

class ConsoleStatusLine : public MonoBehaviour {
  public:
    static const TypeInfo& StaticType();
    const TypeInfo& GetTypeInfo() const override;

    // Serialized: where the status comes from.
    Ref<Text> text;
    Ref<Image> progress;

    // Replaces standard output (tests, tools). Takes effect at once; nothing drawn so far is finished. The
    // sink is called until the component is disabled or destroyed, so it must outlive that.
    void SetOutput(StatusLineRenderer::Sink sink, bool isTerminal, int columns = 80);

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;
    void OnDisable() override;

  private:
    static StatusLineRenderer StandardOutput();

    std::optional<StatusLineRenderer> renderer_;
    // Shared with the log handler, which may be raised on any thread and even after unsubscribing.
    std::shared_ptr<std::atomic<bool>> logWritten_ = std::make_shared<std::atomic<bool>>(false);
    EventHandle logSubscription_ = 0;
};

}  // namespace Platform::UI
