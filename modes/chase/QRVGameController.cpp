/*
 * Runs one chase from the shop to the result card, with gameStarted, startDelay, isPaused and
 * isGameOver deciding what a frame does. Awake picks the car to copy, Start hides the canvases and
 * opens the shop, and StartGame puts a live copy of that car in the scene. Update then counts down
 * the delay, steers the car and wraps it, and LateUpdate moves camera, minimap and ground after
 * it. GameOver stops the score and leaves the payment and the card to the coroutine GameOverAfter.
 */
#include "modes/chase/QRVGameController.h"

#include <algorithm>

#include "modes/chase/QRVCar.h"
#include "modes/chase/QRVShop.h"
#include "modes/chase/QRVSpawnAroundObject.h"
#include "modes/shared/ModeHelpers.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace kb::Tramond {

KB_REFLECT(QRVGameController) {
    using C = QRVGameController;
    t.field("cameraHolder", &C::cameraHolder)
        .field("miniMap", &C::miniMap)
        .field("cameraRotate", &C::cameraRotate)
        .field("playerObject", &C::playerObject)
        .field("playerDirection", &C::playerDirection)
        .field("groundObject", &C::groundObject)
        .field("groundLayer", &C::groundLayer)
        .field("groundTextureSpeed", &C::groundTextureSpeed)
        .field("startDelay", &C::startDelay)
        .field("gameStarted", &C::gameStarted)
        .field("readyGoEffect", &C::readyGoEffect)
        .field("score", &C::score)
        .field("scorePerSecond", &C::scorePerSecond)
        .field("scoreText", &C::scoreText)
        .field("scoreTextSuffix", &C::scoreTextSuffix)
        .field("moneyKey", &C::moneyKey)
        .field("highScore", &C::highScore)
        .field("scoreMultiplier", &C::scoreMultiplier)
        .field("shopMenu", &C::shopMenu)
        .field("steeringWheel", &C::steeringWheel)
        .field("gameCanvas", &C::gameCanvas)
        .field("healthCanvas", &C::healthCanvas)
        .field("pauseCanvas", &C::pauseCanvas)
        .field("gameOverCanvas", &C::gameOverCanvas)
        .field("isGameOver", &C::isGameOver)
        .field("mainMenuLevelName", &C::mainMenuLevelName)
        .field("soundGameOver", &C::soundGameOver)
        .field("soundSourceTag", &C::soundSourceTag)
        .field("soundSource", &C::soundSource)
        .field("confirmButton", &C::confirmButton)
        .field("pauseButton", &C::pauseButton)
        .field("isPaused", &C::isPaused)
        .field("gameArea", &C::gameArea)
        .field("wrapAroundGameArea", &C::wrapAroundGameArea)
        .field("openShopAtStart", &C::openShopAtStart)
        .op("StartGame", &C::StartGame)
        .op("ScorePerSecond", &C::ScorePerSecond)
        .op("ChangeScore", &C::ChangeScore)
        .op("ChangeHealth", &C::ChangeHealth)
        .op("SetScoreMultiplier", &C::SetScoreMultiplier)
        .op("Pause", &C::Pause)
        .op("Unpause", &C::Unpause)
        .op("GameOver", &C::GameOver)
        .op("Restart", &C::Restart)
        .op("MainMenu", &C::MainMenu)
        .op("ShowShop", &C::ShowShop);
}

void QRVGameController::Awake() {
    Time::setTimeScale(1);
    QRVCar::gameController = this;
    // A car from an earlier scene must not remain the chasers' target; StartGame sets the new one.
    QRVCar::targetPlayer.reset();
    if (QRVShop* shop = shopMenu.get()) {
        shop->currentItem = Settings::GetInt(shop->currentItemKey, shop->currentItem);
        if (shop->items.empty()) {
            Debug::Log("Chase: the car shop lists no cars");
        } else {
            // Clamped before it is used as an index: with 3 cars a stored 7 becomes 2 and a stored
            // -1 becomes 0. The empty list is handled first because its upper bound would be -1,
            // below the lower bound, which std::clamp does not allow.
            shop->currentItem =
                std::clamp(shop->currentItem, 0, static_cast<int>(shop->items.size()) - 1);
            // An item without an icon leaves playerObject as the scene set it.
            if (GameObject* icon =
                    shop->items[static_cast<size_t>(shop->currentItem)].itemIcon.get())
                playerObject = icon->GetComponent<QRVCar>();
        }
    }
}

void QRVGameController::Start() {
    ChangeScore(0);
    if (QRVShop* shop = shopMenu.get()) shop->gameObject()->SetActive(false);
    modes::Show(gameOverCanvas.get(), false);
    modes::Show(pauseCanvas.get(), false);
    modes::Show(gameCanvas.get(), false);
    // The key begins with the scene's name, so best scores are kept per scene.
    highScore = Settings::GetInt(modes::SceneName() + "HighScore", 0);
    if (!soundSource && !soundSourceTag.empty())
        soundSource = GameObject::FindWithTag(soundSourceTag);
    // Comes last because without a shop ShowShop starts the game at once and shows the game
    // canvas, which the lines above would hide again.
    if (openShopAtStart) ShowShop();
}

void QRVGameController::ShowShop() {
    if (gameStarted) return;
    if (QRVShop* shop = shopMenu.get())
        shop->gameObject()->SetActive(true);
    else
        StartGame();  // no shop in the scene: drive the car it names
}

void QRVGameController::StartGame() {
    if (gameStarted) return;
    // playerObject is the template up to here and the live copy afterwards, so Update, LateUpdate
    // and ChangeHealth act on the car that drives.
    if (QRVCar* tmpl = playerObject.get()) {
        GameObject* live = Instantiate(tmpl->gameObject(), Vec3{}, tmpl->transform()->rotation());
        if (live) {
            live->setName(tmpl->gameObject()->name());
            live->setTag("Player");
            live->SetActive(true);
            playerObject = live->GetComponent<QRVCar>();
            QRVCar::targetPlayer = live->transform();
        }
    } else {
        Debug::Log("Chase: no car to drive");
    }
    if (auto* spawner = GetComponent<QRVSpawnAroundObject>()) spawner->isSpawning = true;
    modes::Show(gameCanvas.get(), true);
    modes::Show(healthCanvas.get(), true);
    if (Transform* m = miniMap.get()) m->gameObject()->SetActive(true);  // shown with the game
    // The on-screen wheel steers on a phone only; elsewhere keys, a stick or
    // the screen halves do, so it is not shown there.
    if (Slider* wheel = steeringWheel.get())
        wheel->gameObject()->SetActive(Device::deviceType() == DeviceType::Handheld);
    modes::ShowCopy(readyGoEffect.get());
    gameStarted = true;
    // The first points come after startDelay, then more every second. The delay is passed on here,
    // before Update starts to count it down. With scorePerSecond below 1 nothing is scheduled.
    if (scorePerSecond >= 1) InvokeRepeating("ScorePerSecond", startDelay, 1);
}

void QRVGameController::ScorePerSecond() {
    if (isGameOver) return;
    ChangeScore(scorePerSecond);
}

float QRVGameController::ReadSteering() {
    const bool phone = Device::deviceType() == DeviceType::Handheld;
    const auto& touches = Input::touches();
    // A finger on a control (pause) is not a steering finger.
    const Touch* held = nullptr;
    EventSystem* es = EventSystem::current();
    // There is no break, so of several steering fingers the last in the list counts. Without an
    // event system no finger is taken to be on a control.
    for (const Touch& t : touches)
        if (t.phase != Touch::Phase::Ended && t.phase != Touch::Phase::Canceled &&
            !(es && es->IsPointerOverGameObject(t.fingerId)))
            held = &t;
    if (phone && steeringWheel) {
        Slider* s = steeringWheel.get();
        // The slider steers only while the screen is touched; with no touch it goes back to 0 and
        // so does the steering. A value of 0.5 turns the wheel to -50 degrees.
        float d = 0;
        if (!touches.empty())
            d = s->value;
        else
            s->SetValueWithoutNotify(0);
        if (Transform* wheel = s->transform()->Find("Wheel"))
            wheel->setLocalEulerAngles({0, 0, d * -100});
        return d;
    }
    float axis = Input::GetAxis("Horizontal");
    if (axis != 0 || !held) return axis;
    // A screen held right or left of its middle steers that way (a mouse on
    // the desktop plays like a finger).
    const float middle = static_cast<float>(Screen::windowWidth()) * 0.5f;
    // In a window 1080 wide the middle is 540: a finger at 700 gives 1, one at 540 or less gives
    // -1.
    return held->position.x > middle ? 1.f : -1.f;
}

// Shifts by one area width at most: with a width of 10, x = 5.2 becomes -4.8, while exactly 5
// stays. The height p.y is untouched; gameArea.y is the extent along z.
Vec3 QRVGameController::Wrap(Vec3 p) const {
    const float hx = gameArea.x * 0.5f, hz = gameArea.y * 0.5f;
    if (p.x > hx)
        p.x -= gameArea.x;
    else if (p.x < -hx)
        p.x += gameArea.x;
    if (p.z > hz)
        p.z -= gameArea.y;
    else if (p.z < -hz)
        p.z += gameArea.y;
    return p;
}

void QRVGameController::Update() {
    if (!gameStarted) return;
    // Neither the steering nor the pause button is read until the delay has run out.
    if (startDelay > 0) {
        startDelay -= Time::deltaTime();
        return;
    }
    if (isGameOver) {
        if (Input::GetButtonDown(confirmButton))
            Restart();
        else if (Input::GetButtonDown(pauseButton))
            MainMenu();
        return;
    }
    QRVCar* car = playerObject.get();
    if (car && !isPaused) {
        playerDirection = ReadSteering();
        car->Rotate(playerDirection);
        if (wrapAroundGameArea) {
            Transform* t = car->transform();
            t->setPosition(Wrap(t->position()));
        }
    }
    if (Input::GetButtonDown(pauseButton)) {
        if (isPaused)
            Unpause();
        else
            Pause(true);
    }
}

void QRVGameController::LateUpdate() {
    QRVCar* car = playerObject.get();
    // Once the car is gone, the camera, minimap and ground stay where they last were.
    if (!gameStarted || !car || car->gameObject()->destroyed()) return;
    Transform* ct = car->transform();
    Vec3 p = ct->position();
    if (Transform* holder = cameraHolder.get()) {
        holder->setPosition(p);
        if (cameraRotate > 0) {
            Vec3 he = holder->eulerAngles();
            // The shortest turn from the holder's heading to the car's. With the car at 350 and
            // the holder at 10, 340 + 540 = 880, fmod gives 160, and less 180 that is -20: the
            // holder turns back 20 degrees, not on by 340. Adding 540 keeps the input of fmod
            // positive.
            float d = std::fmod(ct->eulerAngles().y - he.y + 540.f, 360.f) - 180.f;
            // Clamp01 keeps a long frame from turning the holder past the car.
            holder->setEulerAngles(
                {he.x, he.y + d * Clamp01(Time::deltaTime() * cameraRotate), he.z});
        }
    }
    if (Transform* m = miniMap.get()) m->setPosition(p);
    if (GameObject* g = groundObject.get()) {
        Vec3 gp = g->transform()->position();
        // The ground travels with the car at its own height, and the texture shift makes it seem
        // to pass underneath. At x = 5 and a speed of -0.4 the offset is -2.
        g->transform()->setPosition({p.x, gp.y, p.z});
        if (auto* r = g->GetComponent<MeshRenderer>())
            if (Material* mat = r->material())
                mat->SetTextureOffset("_MainTex",
                                      {p.x * groundTextureSpeed, p.z * groundTextureSpeed});
    }
}

void QRVGameController::ChangeScore(int v) {
    score = AddClamped(score, v);
    modes::SetText(scoreText.get(), "", std::to_string(score));
    modes::PlayAnimation(scoreText.get());
}

void QRVGameController::ChangeHealth(float v) {
    // Before the start playerObject may still be the shop's template, whose health must not
    // change.
    if (QRVCar* car = playerObject.get(); car && gameStarted) car->ChangeHealth(v);
}

void QRVGameController::SetScoreMultiplier(int m) {
    scoreMultiplier = m;
}

void QRVGameController::Pause(bool showMenu) {
    if (isGameOver) return;
    isPaused = true;
    Time::setTimeScale(0);
    if (showMenu) {
        modes::Show(pauseCanvas.get(), true);
        modes::Show(gameCanvas.get(), false);
    }
}

void QRVGameController::Unpause() {
    isPaused = false;
    Time::setTimeScale(1);
    modes::Show(pauseCanvas.get(), false);
    modes::Show(gameCanvas.get(), true);
}

void QRVGameController::GameOver(float delay) {
    if (ending_) return;  // the wreck is counted once
    ending_ = true;
    // Set at once, not after the delay: from here on Update no longer steers and Pause is refused.
    isGameOver = true;
    CancelInvoke("ScorePerSecond");
    StartCoroutine("GameOver", GameOverAfter(delay));
}

Routine QRVGameController::GameOverAfter(float delay) {
    if (delay > 0) co_await WaitForSeconds{delay};
    // The result card stands alone: the run's health bar and minimap would
    // show through its dimmer, the minimap touching the card's corner.
    modes::Show(pauseCanvas.get(), false);
    modes::Show(gameCanvas.get(), false);
    modes::Show(healthCanvas.get(), false);
    if (Transform* m = miniMap.get()) m->gameObject()->SetActive(false);
    // The score is read after the delay. With 250 stored and a score of 100, the new sum is 350.
    if (!paid_) {
        paid_ = true;
        Settings::SetInt(moneyKey, AddClamped(Settings::GetInt(moneyKey, 0), score));
    }
    // An equal score writes nothing. highScore is raised before ShowScores, so the card gets the
    // new best.
    if (score > highScore) {
        highScore = score;
        Settings::SetInt(modes::SceneName() + "HighScore", highScore);
    }
    modes::ShowScores(gameOverCanvas.get(), score, highScore);
    if (GameObject* s = soundSource.get())
        if (auto* src = s->GetComponent<AudioSource>(); src && soundGameOver) {
            src->pitch = 1;
            src->PlayOneShot(soundGameOver.get());
        }
}

void QRVGameController::Restart() {
    Time::setTimeScale(1);
    std::string name = modes::SceneName();
    if (!name.empty()) SceneManager::LoadScene(name);
}

void QRVGameController::MainMenu() {
    Time::setTimeScale(1);
    SceneManager::LoadScene(mainMenuLevelName);
}

}  // namespace kb::Tramond
