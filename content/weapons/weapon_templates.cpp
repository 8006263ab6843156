#include "content/weapons/weapon_templates.hpp"

#include <string>

#include "content/weapons/effect_templates.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/templates.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider_2d.hpp"
#include "engine/render/particle_burst.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/gameplay/bomb_weapon.hpp"
#include "game/gameplay/gun_weapon.hpp"
#include "game/gameplay/timber_bomb_weapon.hpp"
#include "game/view/accessory_light.hpp"

namespace content {

using engine::GameObject;
using engine::Ref;

namespace {

// A point on a weapon's picture, in the picture's pixels (x from the left, y from the top).
struct Px {
    float x, y;
};

// The picture of a weapon and how wide it is drawn; points on it convert to local positions.
struct Picture {
    float pixelWidth, pixelHeight, widthUnits;
    engine::Vector3 Local(Px p, float z = 0) const {
        float ppu = pixelWidth / widthUnits;
        return {(p.x - pixelWidth * 0.5f) / ppu, (pixelHeight * 0.5f - p.y) / ppu, z};
    }
};

struct FireTuning {
    float single;        // seconds between single shots
    float burstPause;    // seconds between bursts
    int burstCount;      // shots per burst
    float burstSpacing;  // seconds between the shots of a burst
    float autoInterval;  // seconds between automatic shots
};

// Tuning by class: the rate a real one of its kind fires at, slowed where a tap could not keep up.
constexpr FireTuning kPistol{0.15f, 0.45f, 3, 0.07f, 0.12f};
constexpr FireTuning kRevolver{0.35f, 0.8f, 2, 0.16f, 0.3f};
constexpr FireTuning kSmg{0.09f, 0.3f, 3, 0.06f, 0.07f};
constexpr FireTuning kRifle{0.12f, 0.35f, 3, 0.08f, 0.1f};
constexpr FireTuning kPumpShotgun{0.6f, 1.0f, 2, 0.3f, 0.55f};
constexpr FireTuning kAutoShotgun{0.3f, 0.7f, 2, 0.18f, 0.25f};
constexpr FireTuning kSniper{1.2f, 2.0f, 2, 0.6f, 1.0f};
constexpr FireTuning kMachineGun{0.08f, 0.25f, 5, 0.05f, 0.08f};

struct GunSpec {
    const char* slug;
    Varnexa::WeaponData data;
    Picture picture;
    int magazine;
    FireTuning fire;
    const char* clip;         // "Sounds/<clip>.wav"
    const char* muzzleFlash;  // effect template
    const char* casing;       // casing template; null: none (revolvers keep their cases)
    Px muzzle;                // muzzle point on the picture
    Px ejection;              // ejection port
    bool accessories;         // has an "AccessoryLight" child
    Px rails[3];              // top, middle and bottom mounting points
};

// The roster's guns. Texts are the info dialog's; points are read off each drawing.
const GunSpec kGuns[] = {
    {"viper9",
     {"Viper 9", "Austria", "1982-present", "1980", "204 mm"},
     {512, 340, 3.2f},
     15,
     kPistol,
     "shot_pistol",
     kMuzzleFlashSmall,
     kCasing,
     {506, 92},
     {300, 84},
     true,
     {{250, 60}, {300, 190}, {330, 230}}},
    {"falcon45",
     {"Falcon 45", "United States", "1911-present", "1908", "216 mm"},
     {512, 340, 3.3f},
     8,
     kPistol,
     "shot_pistol",
     kMuzzleFlashSmall,
     kCasing,
     {506, 90},
     {290, 82},
     true,
     {{250, 58}, {300, 188}, {330, 228}}},
    {"ranger",
     {"Ranger Revolver", "United States", "1873-present", "1872", "279 mm"},
     {640, 340, 3.8f},
     6,
     kRevolver,
     "shot_revolver",
     kMuzzleFlashSmall,
     nullptr,
     {634, 96},
     {330, 120},
     true,
     {{420, 70}, {470, 150}, {500, 170}}},
    {"hornet",
     {"Hornet SMG", "Germany", "1966-present", "1964", "680 mm"},
     {768, 400, 4.2f},
     30,
     kSmg,
     "shot_smg",
     kMuzzleFlash,
     kCasing,
     {762, 130},
     {420, 118},
     true,
     {{470, 80}, {560, 190}, {600, 230}}},
    {"wasp",
     {"Wasp PDW", "Belgium", "1991-present", "1986", "500 mm"},
     {768, 400, 4.0f},
     50,
     kSmg,
     "shot_smg",
     kMuzzleFlash,
     kCasing,
     {762, 150},
     {400, 250},
     true,
     {{450, 90}, {560, 200}, {600, 240}}},
    {"talon",
     {"Talon AR", "United States", "1964-present", "1957", "1003 mm"},
     {1024, 340, 5.2f},
     30,
     kRifle,
     "shot_rifle",
     kMuzzleFlash,
     kCasing,
     {1018, 118},
     {520, 118},
     true,
     {{640, 70}, {760, 150}, {780, 185}}},
    {"kestrel",
     {"Kestrel Carbine", "Soviet Union", "1974-present", "1974", "943 mm"},
     {900, 340, 5.0f},
     30,
     kRifle,
     "shot_rifle",
     kMuzzleFlash,
     kCasing,
     {894, 120},
     {470, 124},
     true,
     {{580, 74}, {690, 150}, {710, 185}}},
    {"breacher",
     {"Breacher 12", "Italy", "1999-present", "1998", "1010 mm"},
     {1024, 300, 5.4f},
     8,
     kPumpShotgun,
     "shot_shotgun",
     kMuzzleFlashLarge,
     kShellCasing,
     {1018, 100},
     {470, 110},
     true,
     {{620, 64}, {740, 140}, {760, 170}}},
    {"longshot",
     {"Longshot Sniper", "United Kingdom", "1982-present", "1980", "1180 mm"},
     {1024, 320, 5.6f},
     5,
     kSniper,
     "shot_sniper",
     kMuzzleFlash,
     kCasing,
     {1018, 120},
     {430, 122},
     false,
     {}},
    {"anvil",
     {"Anvil LMG", "Belgium", "1976-present", "1974", "1038 mm"},
     {1024, 400, 5.6f},
     100,
     kMachineGun,
     "shot_mg",
     kMuzzleFlashLarge,
     kCasing,
     {1018, 140},
     {480, 190},
     true,
     {{620, 90}, {740, 180}, {760, 230}}},
    {"marauder",
     {"Marauder Revolver", "Russia", "1895-1945", "1895", "235 mm"},
     {768, 340, 4.0f},
     7,
     kRevolver,
     "shot_revolver",
     kMuzzleFlashSmall,
     nullptr,
     {762, 100},
     {380, 124},
     true,
     {{480, 72}, {560, 150}, {590, 170}}},
    {"striker",
     {"Striker Shotgun", "South Africa", "1985-present", "1981", "792 mm"},
     {1024, 280, 5.4f},
     12,
     kAutoShotgun,
     "shot_shotgun",
     kMuzzleFlashLarge,
     kShellCasing,
     {1018, 96},
     {500, 104},
     true,
     {{640, 58}, {760, 130}, {780, 160}}},
};

struct BombSpec {
    const char* slug;
    Varnexa::WeaponData data;
    Picture picture;
    int magazine;
    float timeBetweenBomb;      // seconds between explosions
    float timeWaitVibrateBomb;  // seconds from the blast to its pulse
};

const BombSpec kBombs[] = {
    {"frag",
     {"Frag Grenade", "United States", "1968-present", "1968", "114 mm"},
     {340, 420, 2.4f},
     1,
     1.5f,
     0.12f},
    {"charge",
     {"Remote Charge", "United States", "1960-present", "1956", "216 mm"},
     {512, 340, 3.4f},
     1,
     1.2f,
     0.08f},
};

const Varnexa::WeaponData kTimeBombData{"Time Bomb", "Unknown", "Fictional", "2024", "300 mm"};

engine::AudioClipRef Clip(const std::string& name) {
    return engine::AudioClip::Load("Sounds/" + name + ".wav");
}

GameObject& Child(GameObject& parent, const char* name, engine::Vector3 localPosition) {
    GameObject& child = parent.world().CreateObject(name, &parent);
    child.SetLocalPosition(localPosition);
    return child;
}

// The root of every weapon: its picture and its own audio source.
engine::AudioSource& WeaponRoot(GameObject& root, const char* slug, const Picture& picture) {
    AddPicture(root, ("Sprites/Weapons/" + std::string(slug) + ".svg").c_str(), picture.pixelWidth,
               picture.widthUnits, 10);
    return root.AddComponent<engine::AudioSource>();
}

void BuildGun(GameObject& root, const GunSpec& spec) {
    engine::AudioSource& source = WeaponRoot(root, spec.slug, spec.picture);
    GameObject& muzzle = Child(root, "PointMuzzle", spec.picture.Local(spec.muzzle));
    Child(root, "SocketEjection", spec.picture.Local(spec.ejection));
    if (spec.accessories) {
        GameObject& lights = Child(root, "AccessoryLight", {});
        auto& rails = lights.AddComponent<Varnexa::AccessoryLight>();
        rails._posLightTop =
            Ref<GameObject>(Child(lights, "TopPointGunLight", spec.picture.Local(spec.rails[0])));
        rails._posLightMiddle =
            Ref<GameObject>(Child(lights, "MiddlePointGunLight", spec.picture.Local(spec.rails[1])));
        rails._posLightBot =
            Ref<GameObject>(Child(lights, "BotPointGunLight", spec.picture.Local(spec.rails[2])));
    }

    auto& gun = root.AddComponent<Varnexa::GunWeapon>();
    gun._NumberAmor = spec.magazine;
    gun._data = spec.data;
    gun._audioSource = Ref<engine::AudioSource>(source);
    gun._audioFire = Clip(spec.clip);
    gun._audioShake = gun._audioFire;
    if (spec.casing) gun.prefabProjectile = engine::Templates::Load(spec.casing);

    Ref<GameObject> flash = engine::Templates::Load(spec.muzzleFlash);
    Ref<GameObject> point(muzzle);
    gun._singleCmd._timeNextFire = spec.fire.single;
    gun._singleCmd._muzzlePrefab = flash;
    gun._singleCmd._pointMuzzle = point;
    gun._burstCmd._timeNextFire = spec.fire.burstPause;
    gun._burstCmd.numberBurst = spec.fire.burstCount;
    gun._burstCmd._timePerShoot = spec.fire.burstSpacing;
    gun._burstCmd._muzzlePrefab = flash;
    gun._burstCmd._pointMuzzle = point;
    gun._autoCmd._timeBetweenFire = spec.fire.autoInterval;
    gun._autoCmd._muzzlePrefab = flash;
    gun._autoCmd._pointMuzzle = point;
    gun._shakeCmd._timeBetweenFire = spec.fire.single;
}

void BuildBomb(GameObject& root, const BombSpec& spec) {
    engine::AudioSource& source = WeaponRoot(root, spec.slug, spec.picture);
    GameObject& blast = Child(root, "PointExplosion", {0, 0, -1});
    auto& bomb = root.AddComponent<Varnexa::BombWeapon>();
    bomb._NumberAmor = spec.magazine;
    bomb._data = spec.data;
    bomb._audioSource = Ref<engine::AudioSource>(source);
    bomb._audioBomb = Clip("explosion");
    bomb._bombCmd._timeBetweenBomb = spec.timeBetweenBomb;
    bomb._bombCmd._timeWaitVibrateBomb = spec.timeWaitVibrateBomb;
    bomb._bombCmd._muzzlePrefab = engine::Templates::Load(kExplosion);
    bomb._bombCmd._pointMuzzle = Ref<GameObject>(blast);
}

// A control on the timer bomb: a picture with a round touch target, found by its name.
void TimerControl(GameObject& parent, const char* name, const char* picture, float x, float y) {
    GameObject& control = Child(parent, name, {x, y, 0});
    AddPicture(control, picture, 128, 0.9f, 12);
    control.AddComponent<engine::CircleCollider2D>().radius = 0.45f;
}

void BuildTimerBomb(GameObject& root) {
    const Picture picture{600, 420, 4.4f};
    auto& source = root.AddComponent<engine::AudioSource>();

    GameObject& body = Child(root, "Bomb", {});
    AddPicture(body, "Sprites/Weapons/timebomb.svg", picture.pixelWidth, picture.widthUnits, 10);
    // The digits sit on the blank clock face of the drawing (186,170 to 414,266).
    GameObject& clock = Child(body, "TxtTime", picture.Local({300, 218}));
    auto& rect = clock.AddComponent<engine::RectTransform>();
    rect.sizeDelta = {228, 96};
    clock.SetLocalScale(
        {picture.widthUnits / picture.pixelWidth, picture.widthUnits / picture.pixelWidth, 1});
    auto& text = clock.AddComponent<engine::Text>();
    text.text = "00:05";
    text.fontSize = 64;
    text.alignment = engine::TextAnchor::MiddleCenter;
    text.color = engine::Color::Hex(0xff3a2a);
    text.raycastTarget = false;
    TimerControl(body, "Reduce", "Sprites/UI/timer_down.svg", -1.3f, -2.2f);
    TimerControl(body, "Start", "Sprites/UI/timer_start.svg", 0, -2.2f);
    TimerControl(body, "Increase", "Sprites/UI/timer_up.svg", 1.3f, -2.2f);

    GameObject& blast = Child(root, "Explosion", {0, 0, -1});
    AddPicture(blast, "Sprites/Effects/explosion.svg", 512, 5.0f, 25);
    auto& sparks = blast.AddComponent<engine::ParticleBurst>();
    sparks.count = 48;
    sparks.minSpeed = 4;
    sparks.maxSpeed = 10;
    sparks.sprite = engine::PictureRef("Sprites/Effects/spark.svg");
    sparks.startColor = engine::Color::Hex(0xffd27a);
    blast.SetActive(false);

    auto& bomb = root.AddComponent<Varnexa::TimberBombWeapon>();
    bomb._data = kTimeBombData;
    bomb._audioSource = Ref<engine::AudioSource>(source);
    bomb._txtTime = Ref<engine::Text>(text);
    bomb._par = Ref<GameObject>(blast);
    bomb._bomb = Ref<GameObject>(body);
    bomb._clipClick = Clip("timer_click");
    bomb._clipStart = Clip("timer_start");
    bomb._clipTime = Clip("timer_tick");
    bomb._clipEndTime = Clip("timer_end_tick");
    bomb._clipExplosion = Clip("explosion");
}

}  // namespace

void RegisterWeaponTemplates() {
    RegisterEffectTemplates();
    for (const GunSpec& spec : kGuns) {
        engine::Templates::Register(std::string("Weapons/") + spec.slug,
                                    [&spec](GameObject& root) { BuildGun(root, spec); });
    }
    for (const BombSpec& spec : kBombs) {
        engine::Templates::Register(std::string("Weapons/") + spec.slug,
                                    [&spec](GameObject& root) { BuildBomb(root, spec); });
    }
    engine::Templates::Register("Weapons/timebomb", BuildTimerBomb);
}

}  // namespace content
