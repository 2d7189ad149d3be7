/*
 * Builds a road ahead of a driven vehicle and runs the game around it, from the first section to a
 * paid-out ending. Start loads the stored choices, fills roadPieces_ and lays the opening road;
 * after that Update handles the buttons, while LateUpdate checks the vehicle against roadPieces_,
 * extends the road and moves the camera. The vehicle is steered through messages (SetTurn, Die,
 * Victory) and answers a death by sending GameOver back. ending_ means the outcome is fixed,
 * isGameOver that the end screen is up, and paid_ that the score has been stored; both endings
 * meet in ShowEnd.
 */
#include "modes/zigzag/WENGameController.h"

#include <algorithm>
#include <cmath>

#include "modes/shared/ModeHelpers.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace kb::Zigzag {

KB_REFLECT(ItemDrop) {
    t.field("droppedObject", &ItemDrop::droppedObject).field("dropChance", &ItemDrop::dropChance);
}

// The op names are what senders use to reach these methods: WENPlayer::Die sends "GameOver", and a
// TouchFunction defaults to "ChangeScore". Renaming one here means changing its senders and the
// scene data too.
KB_REFLECT(WENGameController) {
    using C = WENGameController;
    t.field("cameraObject", &C::cameraObject)
        .field("playerObjects", &C::playerObjects)
        .field("currentPlayer", &C::currentPlayer)
        .field("playerPos", &C::playerPos)
        .field("turnButton", &C::turnButton)
        .field("groundObject", &C::groundObject)
        .field("groundDetails", &C::groundDetails)
        .field("detailsOffset", &C::detailsOffset)
        .field("nextRoadSection", &C::nextRoadSection)
        .field("turnDirection", &C::turnDirection)
        .field("turnDirections", &C::turnDirections)
        .field("turnDirectionIndex", &C::turnDirectionIndex)
        .field("roadDirection", &C::roadDirection)
        .field("previousWasATurn", &C::previousWasATurn)
        .field("defaultRoadSize", &C::defaultRoadSize)
        .field("roadStraight", &C::roadStraight)
        .field("roadTurn", &C::roadTurn)
        .field("roadSectionLength", &C::roadSectionLength)
        .field("precreateRoads", &C::precreateRoads)
        .field("itemDrops", &C::itemDrops)
        .field("itemDropList", &C::itemDropList)
        .field("itemDropOffset", &C::itemDropOffset)
        .field("score", &C::score)
        .field("scoreText", &C::scoreText)
        .field("scoreTextSuffix", &C::scoreTextSuffix)
        .field("highScore", &C::highScore)
        .field("scoreToWin", &C::scoreToWin)
        .field("moneyKey", &C::moneyKey)
        .field("gameSpeed", &C::gameSpeed)
        .field("levelUpEveryScore", &C::levelUpEveryScore)
        .field("increaseCount", &C::increaseCount)
        .field("levelUpSpeedIncrease", &C::levelUpSpeedIncrease)
        .field("levelUpMessages", &C::levelUpMessages)
        .field("messageObject", &C::messageObject)
        .field("gameCanvas", &C::gameCanvas)
        .field("pauseCanvas", &C::pauseCanvas)
        .field("gameOverCanvas", &C::gameOverCanvas)
        .field("victoryCanvas", &C::victoryCanvas)
        .field("isGameOver", &C::isGameOver)
        .field("mainMenuLevelName", &C::mainMenuLevelName)
        .field("soundLevelUp", &C::soundLevelUp)
        .field("soundGameOver", &C::soundGameOver)
        .field("soundVictory", &C::soundVictory)
        .field("soundSourceTag", &C::soundSourceTag)
        .field("confirmButton", &C::confirmButton)
        .field("pauseButton", &C::pauseButton)
        .field("isPaused", &C::isPaused)
        .field("roadEdgeMargin", &C::roadEdgeMargin)
        .op("ChangeScore", &C::ChangeScore)
        .op("LevelUp", &C::LevelUp)
        .op("Pause", &C::Pause)
        .op("Unpause", &C::Unpause)
        .op("GameOver", &C::GameOver)
        .op("Victory", &C::Victory)
        .op("Restart", &C::Restart)
        .op("MainMenu", &C::MainMenu)
        .op("SetPlayer", &C::SetPlayer)
        .op("TurnPlayer", &C::TurnPlayer);
}

namespace {

// Round half to even, as the stretch length is drawn.
int RoundHalfEven(float v) {
    float f = std::floor(v);
    float diff = v - f;
    int n = static_cast<int>(f);
    // A tie goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    if (diff > 0.5f) return n + 1;
    if (diff < 0.5f) return n;
    return (n % 2 == 0) ? n : n + 1;
}

// Keeps the template's own tilt about x and z and replaces only its yaw, so a tilted road model
// still lies as it was made.
Quat WithYaw(const GameObject* tmpl, float yaw) {
    Vec3 e = tmpl->transform()->eulerAngles();
    return Quat::Euler(e.x, yaw, e.z);
}

// Width along x of the first mesh under `g` (primitives are unit sized, so
// their world size is their scale).
float FirstMeshWidth(GameObject* g) {
    if (auto* m = g->GetComponentInChildren<MeshFilter>(true)) {
        if (m->isPrimitive()) return std::fabs(m->transform()->lossyScale().x);
        // A mesh that is not a primitive counts as one unit wide whatever its scale. With no mesh
        // at all the width is 0, and PlaceDetail then spaces by the road size alone.
        return 1.f;
    }
    return 0.f;
}

}  // namespace

void WENGameController::Awake() {
    // The pause screen is switched on once so that whatever it carries has
    // woken before the first pause.
    modes::Show(pauseCanvas.get(), true);
}

void WENGameController::Start() {
    // A run starts at its own speed: a speed-up or a pause of the last run
    // must not carry into this one.
    Time::setTimeScale(gameSpeed);
    // Adding 0 leaves the score as it is but puts it on the screen with its suffix.
    ChangeScore(0);
    modes::Show(gameOverCanvas.get(), false);
    modes::Show(victoryCanvas.get(), false);
    modes::Show(pauseCanvas.get(), false);
    highScore = Settings::GetInt(modes::SceneName() + "_HighScore", 0);

    itemDropList.clear();
    // Repeating an entry turns its chance into a weight: chances of 3 and 1 make four entries, so
    // the first item is picked three times in four. A chance of 0 or less lists nothing.
    for (const ItemDrop& d : itemDrops)
        for (int i = 0; i < d.dropChance; ++i) itemDropList.push_back(d.droppedObject);
    if (itemDropList.empty()) Debug::Log("Zigzag: no road items listed; the road stays empty");
    if (groundDetails.empty()) Debug::Log("Zigzag: no ground details listed");

    // The scene's own value is the fallback when no choice is stored. SetPlayer has to run before
    // currentVehicle is asked, because it brings the index into range.
    currentPlayer = Settings::GetInt("CurrentPlayer", currentPlayer);
    SetPlayer(currentPlayer);
    if (GameObject* v = currentVehicle()) playerPos = v->transform()->position();
    if (!cameraObject)
        if (GameObject* cam = GameObject::FindWithTag("MainCamera"))
            cameraObject = cam->transform();

    // Pieces already standing in the scene must be known before the first LateUpdate; otherwise a
    // vehicle starting on them would count as off the road.
    for (GameObject* g : GameObject::FindGameObjectsWithTag("Road"))
        roadPieces_.push_back(g->transform());
    // The piece to build on may lack the "Road" tag, so it is added here unless the search above
    // has found it.
    if (nextRoadSection &&
        std::find(roadPieces_.begin(), roadPieces_.end(), nextRoadSection) == roadPieces_.end())
        roadPieces_.push_back(nextRoadSection);
    createSection(precreateRoads);
    PlaySpeedUp();
}

GameObject* WENGameController::currentVehicle() const {
    if (currentPlayer < 0 || currentPlayer >= static_cast<int>(playerObjects.size()))
        return nullptr;
    return playerObjects[static_cast<size_t>(currentPlayer)].get();
}

void WENGameController::SetPlayer(int index) {
    if (playerObjects.empty()) {
        Debug::Log("Zigzag: no vehicles listed; nothing to drive");
        currentPlayer = 0;
        return;
    }
    const int last = static_cast<int>(playerObjects.size()) - 1;
    if (index < 0 || index > last) {
        Debug::Log("Zigzag: vehicle " + std::to_string(index) + " is not in the list; using " +
                   std::to_string(std::clamp(index, 0, last)));
        index = std::clamp(index, 0, last);
    }
    currentPlayer = index;
    // Every listed vehicle is visited, so the chosen one is switched on and the others off,
    // whatever the scene had set.
    for (int i = 0; i <= last; ++i)
        if (GameObject* g = playerObjects[static_cast<size_t>(i)].get()) g->SetActive(i == index);
}

void WENGameController::Update() {
    if (isGameOver) {
        // One branch runs per frame. The turn and confirm buttons are both "Submit" by default, so
        // this keeps the press that ends a pause from also turning the vehicle.
        if (Input::GetButtonDown(confirmButton))
            Restart();
        else if (Input::GetButtonDown(pauseButton))
            MainMenu();
    } else if (isPaused) {
        if (Input::GetButtonDown(pauseButton) || Input::GetButtonDown(confirmButton)) Unpause();
    } else {
        if (Input::GetButtonDown(turnButton)) TurnPlayer();
        if (Input::GetButtonDown(pauseButton)) Pause();
    }

    if (cameraObject && groundObject) {
        Vec3 cam = cameraObject->position();
        Transform* gt = groundObject->transform();
        // The ground follows the camera in x and z but keeps its own height, so it never runs out
        // under a long road. The texture shifts against the movement: a camera at x = 10 gives an
        // offset of -4.
        gt->setPosition({cam.x, gt->position().y, cam.z});
        playerPos = cam;
        if (auto* r = groundObject->GetComponent<MeshRenderer>())
            if (Material* m = r->material())
                m->setMainTextureOffset({cam.x * -0.4f, cam.z * -0.4f});
    }
}

void WENGameController::LateUpdate() {
    GameObject* v = currentVehicle();
    if (!v || v->destroyed()) return;
    Vec3 p = v->transform()->position();
    // Once an ending has begun the road is no longer checked, so Die is not sent again while the
    // game over delay runs.
    if (!ending_ && !OnRoad(p)) {
        Debug::Log("Zigzag: the vehicle left the road");
        v->SendMessage("Die", 0);
        return;
    }
    // Adds at most one section a frame. If that section was short or empty and the newest piece is
    // still within 20 units, the next frame adds another.
    if (nextRoadSection && Distance(p, nextRoadSection->position()) < 20) createSection(1);
    if (cameraObject) {
        Vec3 c = cameraObject->position();
        cameraObject->setPosition({p.x, c.y, p.z});
    }
    // A message drawn in the interface stays where its layout puts it; one in
    // the world rides with the vehicle.
    if (GameObject* m = messageObject.get(); m && !m->GetComponent<RectTransform>())
        m->transform()->setPosition(p);
}

bool WENGameController::OnRoad(Vec3 p) const {
    // Each piece is treated as a square around its centre, and height is ignored. With size 2 and
    // margin 0.1 the reach is 1.1: a piece at x = 4 still holds a vehicle at 5.05 but not one at
    // 5.2.
    const float half = static_cast<float>(defaultRoadSize) * 0.5f + roadEdgeMargin;
    for (const Ref<Transform>& r : roadPieces_) {
        Transform* t = r.get();
        if (!t) continue;
        Vec3 c = t->position();
        if (std::fabs(p.x - c.x) <= half && std::fabs(p.z - c.z) <= half) return true;
    }
    return false;
}

void WENGameController::TurnPlayer() {
    GameObject* v = currentVehicle();
    if (isPaused || !v) return;
    if (!turnDirections.empty()) {
        // Steps first and wraps after: with {0, 90} and index 0 the first press sends 90, and the
        // second runs past the end and sends 0. An empty list falls back to the same switch
        // between 0 and 90.
        turnDirectionIndex++;
        if (turnDirectionIndex >= static_cast<int>(turnDirections.size()) || turnDirectionIndex < 0)
            turnDirectionIndex = 0;
        turnDirection = turnDirections[static_cast<size_t>(turnDirectionIndex)];
    } else {
        turnDirection = turnDirection == 0 ? 90.f : 0.f;
    }
    v->SendMessage("SetTurn", turnDirection);
}

void WENGameController::Pause() {
    isPaused = true;
    Time::setTimeScale(0);
    modes::Show(pauseCanvas.get(), true);
    modes::Show(gameCanvas.get(), false);
}

void WENGameController::Unpause() {
    isPaused = false;
    // Returns to gameSpeed rather than 1, so the speed-ups earned so far survive a pause.
    Time::setTimeScale(gameSpeed);
    modes::Show(pauseCanvas.get(), false);
    modes::Show(gameCanvas.get(), true);
}

void WENGameController::ChangeScore(int v) {
    score = AddClamped(score, v);
    modes::SetText(scoreText.get(), "", std::to_string(score) + scoreTextSuffix);
    modes::PlayAnimation(scoreText.get());
    increaseCount = AddClamped(increaseCount, v);
    // Winning is tested before levelling up, so the points that win the run do not also speed it
    // up.
    if (scoreToWin > 0 && score >= scoreToWin) {
        Victory();
        return;
    }
    if (levelUpEveryScore > 0 && increaseCount >= levelUpEveryScore) {
        // Subtracting keeps the surplus: at 480, a gain of 100 makes 580, levels up and leaves 80
        // towards the next level. One call raises at most one level.
        increaseCount -= levelUpEveryScore;
        LevelUp();
    }
}

void WENGameController::LevelUp() {
    gameSpeed += levelUpSpeedIncrease;
    // During a pause only gameSpeed grows and the time scale stays 0; Unpause then applies the new
    // speed.
    if (!isPaused && !ending_) Time::setTimeScale(gameSpeed);
    PlaySpeedUp();
}

void WENGameController::PlaySpeedUp() {
    GameObject* m = messageObject.get();
    modes::PlayAnimation(m);
    if (m && !levelUpMessages.empty()) {
        int i = Random::Range(0, static_cast<int>(levelUpMessages.size()));
        modes::SetText(m, "Base/Text", levelUpMessages[static_cast<size_t>(i)]);
    }
    modes::PlayOnTag(soundSourceTag, soundLevelUp.get());
}

void WENGameController::GameOver(float delay) {
    if (ending_) return;  // a second deadly hit of the same run changes nothing
    ending_ = true;
    // The outcome is already fixed when the wait begins, but isGameOver stays false until
    // FinishGameOver, so the end screen and its buttons come after the delay.
    StartCoroutine("GameOver", GameOverAfter(delay));
}

Routine WENGameController::GameOverAfter(float delay) {
    if (delay > 0) co_await WaitForSeconds{delay};
    FinishGameOver();
}

void WENGameController::PayScore() {
    if (paid_) return;
    // The flag is set before anything is stored. With 300 in the purse, a score of 700 and a high
    // score of 500, the purse becomes 1000 and the high score 700.
    paid_ = true;
    Settings::SetInt(moneyKey, AddClamped(Settings::GetInt(moneyKey, 0), score));
    if (score > highScore) {
        highScore = score;
        Settings::SetInt(modes::SceneName() + "_HighScore", highScore);
    }
}

void WENGameController::ShowEnd(GameObject* canvas, AudioClip* sound) {
    isGameOver = true;
    if (GameObject* p = pauseCanvas.get()) Object::Destroy(p);
    if (GameObject* g = gameCanvas.get()) Object::Destroy(g);
    // Paying comes before showing, so a record set in this run already appears as the high score
    // on the end screen.
    PayScore();
    modes::ShowScores(canvas, score, highScore);
    modes::PlayOnTag(soundSourceTag, sound);
}

void WENGameController::FinishGameOver() {
    ShowEnd(gameOverCanvas.get(), soundGameOver.get());
}

void WENGameController::Victory() {
    // Shares ending_ with GameOver: a run whose death is waiting out its delay can no longer be
    // won, nor a won run lost.
    if (ending_) return;
    ending_ = true;
    if (GameObject* v = currentVehicle()) v->SendMessage("Victory");
    ShowEnd(victoryCanvas.get(), soundVictory.get());
}

void WENGameController::Restart() {
    // The time scale is left alone here because Start of the reloaded scene sets it.
    std::string name = modes::SceneName();
    if (!name.empty()) SceneManager::LoadScene(name);
}

void WENGameController::MainMenu() {
    // The run's speed-up or pause would otherwise carry over into the menu.
    Time::setTimeScale(1);
    SceneManager::LoadScene(mainMenuLevelName);
}

// ---- the road ------------------------------------------------------------------

void WENGameController::createSection(int n) {
    if (!nextRoadSection) {
        Debug::Log("Zigzag: no road section to build on");
        return;
    }
    // n counts sections, not pieces. With both templates set, turns and stretches alternate, so 20
    // sections starting from a straight give 10 turns and 10 stretches.
    for (int i = 0; i < n; ++i) {
        if (!previousWasATurn && roadTurn)
            CreateTurn();
        else if (roadStraight)
            CreateStretch();
    }
}

void WENGameController::CreateTurn() {
    const float size = static_cast<float>(defaultRoadSize);
    Vec3 at = nextRoadSection->position();
    GameObject* piece = nullptr;
    // A roadDirection of 90 means the road runs along +x, anything else along +z. The corner goes
    // one piece further along the old direction, and only then does the direction switch for
    // whatever is built next.
    if (roadDirection == 90) {
        piece = Instantiate(roadTurn.get(), at + Vec3{size, 0, 0}, WithYaw(roadTurn.get(), 180));
        roadDirection = 0;
    } else {
        piece =
            Instantiate(roadTurn.get(), at + Vec3{0, 0, size}, roadTurn->transform()->rotation());
        roadDirection = 90;
    }
    if (!piece) return;
    piece->SetActive(true);
    nextRoadSection = piece->transform();
    roadPieces_.push_back(piece->transform());
    previousWasATurn = true;
}

void WENGameController::CreateStretch() {
    const float size = static_cast<float>(defaultRoadSize);
    const int length = RoundHalfEven(Random::Range(roadSectionLength.x, roadSectionLength.y));
    // Drawn once per stretch, so all its items share one sideways offset and form a line.
    const float offset = Random::Range(-itemDropOffset, itemDropOffset);
    for (int k = 0; k < length; ++k) {
        // nextRoadSection moves on with each piece, so the next one is laid a full size beyond it.
        Vec3 at = nextRoadSection->position();
        GameObject* piece = nullptr;
        if (roadDirection == 90)
            piece = Instantiate(roadStraight.get(), at + Vec3{size, 0, 0},
                                WithYaw(roadStraight.get(), 90));
        else
            piece = Instantiate(roadStraight.get(), at + Vec3{0, 0, size},
                                roadStraight->transform()->rotation());
        if (!piece) break;
        piece->SetActive(true);
        Transform* pt = piece->transform();
        nextRoadSection = pt;
        roadPieces_.push_back(pt);

        if (!itemDropList.empty()) {
            int pick = Random::Range(0, static_cast<int>(itemDropList.size()));
            // A listed drop without a template is a gap on the road.
            if (GameObject* tmpl = itemDropList[static_cast<size_t>(pick)].get()) {
                GameObject* item = Instantiate(tmpl, pt->position(), tmpl->transform()->rotation());
                if (item) {
                    item->SetActive(true);
                    Transform* it = item->transform();
                    it->Translate(it->rotation() * (pt->right() * offset));
                }
            }
        }
        // Scenery skips the first and last piece, next to the corners: a stretch of 5 gets it at k
        // = 1, 2 and 3, a stretch of 2 or fewer gets none.
        if (k >= 1 && k < length - 1) PlaceDetail(pt);
    }
    // Set even when the drawn length was 0 and nothing was laid, so the next section is again a
    // turn.
    previousWasATurn = false;
    // Pieces removed behind the vehicle leave empty entries; drop them.
    roadPieces_.erase(std::remove_if(roadPieces_.begin(), roadPieces_.end(),
                                     [](const Ref<Transform>& r) { return !r; }),
                      roadPieces_.end());
}

void WENGameController::PlaceDetail(Transform* piece) {
    if (groundDetails.empty()) return;
    int pick = Random::Range(0, static_cast<int>(groundDetails.size()));
    GameObject* tmpl = groundDetails[static_cast<size_t>(pick)].get();
    if (!tmpl) return;
    float groundY = groundObject ? groundObject->transform()->position().y : 0.f;
    Vec3 at = piece->position();
    GameObject* d = Instantiate(tmpl, {at.x, at.y + groundY, at.z}, tmpl->transform()->rotation());
    if (!d) return;
    d->SetActive(true);
    // The smallest sideways distance is the detail's width plus the road's. A width of 3 on a road
    // of size 2 gives 5, and with a detailsOffset of 4 the detail lands 5 to 9 units out, on a
    // side chosen by roadDirection.
    const float w = FirstMeshWidth(d) + static_cast<float>(defaultRoadSize);
    Transform* dt = d->transform();
    if (roadDirection == 90)
        dt->Translate(piece->right() * Random::Range(w, w + detailsOffset));
    else
        dt->Translate(piece->right() * Random::Range(-w - detailsOffset, -w));
    // Spinning last keeps the random yaw out of the sideways move above.
    dt->setRotation(Quat::AngleAxis(static_cast<float>(Random::Range(0, 360)), Vec3::up()) *
                    dt->rotation());
}

}  // namespace kb::Zigzag
