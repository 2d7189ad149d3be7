// The chase: the car shop first, then the player's car driving on its own,
// steered by the on-screen wheel, the screen halves, keys or a stick, while
// the spawner rings it with chasers, obstacles and items. The score grows by
// the second and by items; when the car is wrecked time slows and the game
// ends, and the score joins the money the shop spends.
//
// What must stay true:
// - A scene starts at the normal time scale; the slow motion of a death ends
//   with the scene (leaving it puts the time scale back to 1).
// - The game ends once: the score stops counting the moment the player's car
//   is wrecked, and is added to the stored money exactly once.
// - A stored car index outside the shop's list is clamped to it.
#pragma once

#include <string>

#include "platform/audio.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {
class Slider;
}

namespace kb::Tramond {

class QRVCar;
class QRVShop;

class QRVGameController : public Component {
    KB_TYPE(QRVGameController, kb::Component)
  public:
    Ref<Transform> cameraHolder;
    Ref<Transform> miniMap;
    float cameraRotate = 0;
    Ref<QRVCar> playerObject;
    float playerDirection = 0;
    Ref<GameObject> groundObject;
    int groundLayer = ~0;
    float groundTextureSpeed = -0.4f;
    float startDelay = 1.0f;
    bool gameStarted = false;
    Ref<GameObject> readyGoEffect;
    int score = 0;
    int scorePerSecond = 1;
    Ref<GameObject> scoreText;
    std::string scoreTextSuffix = "$";
    std::string moneyKey = "Money";
    int highScore = 0;
    int scoreMultiplier = 1;
    Ref<QRVShop> shopMenu;
    Ref<Slider> steeringWheel;
    Ref<GameObject> gameCanvas, healthCanvas, pauseCanvas, gameOverCanvas;
    bool isGameOver = false;
    std::string mainMenuLevelName = "StartMenu";
    Ref<AudioClip> soundGameOver;
    std::string soundSourceTag = "GameController";
    Ref<GameObject> soundSource;
    std::string confirmButton = "Submit";
    std::string pauseButton = "Cancel";
    bool isPaused = false;
    Vec2 gameArea{10, 10};
    bool wrapAroundGameArea = false;
    // The shop opens by itself once the controller has set the scene up.
    bool openShopAtStart = true;

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

    void StartGame();
    void ScorePerSecond();
    void ChangeScore(int v);
    void ChangeHealth(float v);
    void SetScoreMultiplier(int m);
    void Pause(bool showMenu);
    void Unpause();
    void GameOver(float delay);
    void Restart();
    void MainMenu();
    void ShowShop();

    // The steering of this frame from the wheel, the screen or the axis.
    float ReadSteering();
    // Moves a position that left the wrap-around area to its opposite edge.
    Vec3 Wrap(Vec3 p) const;

  private:
    Routine GameOverAfter(float delay);
    bool ending_ = false;
    bool paid_ = false;
};

}  // namespace kb::Tramond
