// The zigzag run: the road built ahead of the vehicle in straight stretches
// and right-angle turns, the items and scenery on it, the score that speeds
// the game up, pause, game over and victory, and the stored high score and
// money.
//
// What must stay true:
// - A run starts at the time scale of `gameSpeed` (1 unless the scene says
//   otherwise), whatever the previous run left behind; leaving the scene puts
//   the time scale back to 1.
// - Game over and victory happen once per run: the score is added to the
//   stored money exactly once, however many deadly hits or calls arrive.
// - A vehicle whose middle leaves every road piece ends the run as a deadly
//   hit would: a missed turn never drives on for ever.
// - A stored vehicle index outside `playerObjects` is clamped to the list; an
//   empty list, a missing template or a missing text is logged and skipped.
#pragma once

#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace kb::Zigzag {

// One item that may be dropped on the road; `dropChance` is how many times it
// is listed, so the chances are weights.
struct ItemDrop {
    KB_RECORD(ItemDrop)
    Ref<GameObject> droppedObject;
    int dropChance = 1;
};

class WENGameController : public Component {
    KB_TYPE(WENGameController, kb::Component)
  public:
    Ref<Transform> cameraObject;
    std::vector<Ref<GameObject>> playerObjects;
    int currentPlayer = 0;
    Vec3 playerPos;
    std::string turnButton = "Submit";
    Ref<GameObject> groundObject;
    std::vector<Ref<GameObject>> groundDetails;
    float detailsOffset = 4.0f;
    Ref<Transform> nextRoadSection;
    float turnDirection = 0;
    std::vector<float> turnDirections{0, 90};
    int turnDirectionIndex = 0;
    float roadDirection = 0;
    bool previousWasATurn = false;
    int defaultRoadSize = 2;
    Ref<GameObject> roadStraight;
    Ref<GameObject> roadTurn;
    Vec2 roadSectionLength{0, 5};
    int precreateRoads = 20;
    std::vector<ItemDrop> itemDrops;
    std::vector<Ref<GameObject>> itemDropList;
    float itemDropOffset = 0.5f;
    int score = 0;
    Ref<GameObject> scoreText;
    std::string scoreTextSuffix = "$";
    int highScore = 0;
    int scoreToWin = 0;
    std::string moneyKey = "Money";
    float gameSpeed = 1.0f;
    int levelUpEveryScore = 500;
    int increaseCount = 0;
    float levelUpSpeedIncrease = 0.1f;
    std::vector<std::string> levelUpMessages;
    Ref<GameObject> messageObject;
    Ref<GameObject> gameCanvas, pauseCanvas, gameOverCanvas, victoryCanvas;
    bool isGameOver = false;
    std::string mainMenuLevelName = "MainMenu";
    Ref<AudioClip> soundLevelUp, soundGameOver, soundVictory;
    std::string soundSourceTag = "GameController";
    std::string confirmButton = "Submit";
    std::string pauseButton = "Cancel";
    bool isPaused = false;
    // How far past a road piece's edge the vehicle's middle may go before it
    // has left the road (a tap a moment late still makes the turn).
    float roadEdgeMargin = 0.1f;

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

    void ChangeScore(int v);
    void LevelUp();
    void Pause();
    void Unpause();
    void GameOver(float delay);
    void Victory();
    void Restart();
    void MainMenu();
    void SetPlayer(int index);
    void TurnPlayer();
    void createSection(int n);

    // The vehicle of this run, or null once it is gone.
    GameObject* currentVehicle() const;
    // True when `p` lies on a road piece of this run (within the margin).
    bool OnRoad(Vec3 p) const;
    // True once the run's ending (game over or victory) has begun.
    bool ending() const { return ending_; }

  private:
    void PlaySpeedUp();
    void CreateTurn();
    void CreateStretch();
    void PlaceDetail(Transform* piece);
    void FinishGameOver();
    // The run's end, lost or won: the game's screens go, the score is paid
    // once and `canvas` shows it with the high score; `sound` plays.
    void ShowEnd(GameObject* canvas, AudioClip* sound);
    void PayScore();
    Routine GameOverAfter(float delay);
    bool ending_ = false;
    bool paid_ = false;
    std::vector<Ref<Transform>> roadPieces_;
};

}  // namespace kb::Zigzag
