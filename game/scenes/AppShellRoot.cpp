#include "game/scenes/AppShellRoot.h"

#include "game/account/AdsManager.h"
#include "game/foundation/SoundManager.h"
#include "game/foundation/Toast.h"
#include "game/scenes/ToastTemplate.h"

namespace quillora::scenes {

engine::GameObject& BuildAppShellRoot(engine::Scene& scene)
{
    engine::GameObject& root = scene.CreateRoot("AppShell");
    root.AddComponent<Toast>().GoPrefabToast = BuildToast;
    root.AddComponent<AdsManager>();

    // Clip names and lengths in seconds.
    auto& sound = root.AddComponent<SoundManager>();
    sound.GameMusic = engine::AudioClip{"GameMusic", 96};
    sound.SfxClickSound = engine::AudioClip{"SfxClickSound", 0.12f};
    sound.SfxCoinsReceived = engine::AudioClip{"SfxCoinsReceived", 1.1f};
    sound.SfxScoreIncremented = engine::AudioClip{"SfxScoreIncremented", 0.3f};
    sound.SfxDoorBell = engine::AudioClip{"SfxDoorBell", 1.4f};
    sound.SfxIncorrectGuess = engine::AudioClip{"SfxIncorrectGuess", 0.6f};
    sound.SfxCorrectGuess = engine::AudioClip{"SfxCorrectGuess", 0.9f};
    sound.SfxDeleteDrawing = engine::AudioClip{"SfxDeleteDrawing", 0.5f};
    sound.SfxUndo = engine::AudioClip{"SfxUndo", 0.2f};
    sound.SfxPop = engine::AudioClip{"SfxPop", 0.15f};
    return root;
}

} // namespace quillora::scenes
