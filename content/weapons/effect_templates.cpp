#include "content/weapons/effect_templates.hpp"

#include <initializer_list>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/templates.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/particle_burst.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/gameplay/bullet_effect.hpp"
#include "game/gameplay/casing_script.hpp"
#include "game/gameplay/muzzle_controller.hpp"
#include "game/view/light_item.hpp"

namespace content {

using engine::GameObject;

void AddPicture(GameObject& object, const char* picture, float pixelWidth, float widthUnits,
                int sortingOrder) {
    auto& sprite = object.AddComponent<engine::SpriteRenderer>();
    sprite.sprite = engine::PictureRef(picture);
    sprite.pixelsPerUnit = pixelWidth / widthUnits;
    sprite.sortingOrder = sortingOrder;
}

namespace {

// A flash at the muzzle for a few frames: short enough that automatic fire shows one at a time.
void BuildMuzzleFlash(GameObject& root, const char* picture, float widthUnits) {
    AddPicture(root, picture, 256, widthUnits, 20);
    // A soft light around the flame's root (a third of the way along the flash picture): the shot
    // reads as a shot even when the screen itself must not flash.
    GameObject& glow = root.world().CreateObject("Glow", &root);
    AddPicture(glow, "Sprites/Effects/muzzle_glow.svg", 256, widthUnits * 1.6f, 19);
    glow.SetLocalPosition({(80.0f / 256 - 0.5f) * widthUnits, 0, 0});
    root.AddComponent<Varnexa::MuzzleController>()._TimeAddToPooling = 0.05f;
}

// A casing sprite thrown out of the port on a tumbling arc (BulletEffect): it falls to the floor
// below the gun, clinks with one of `clinks`, bounces once and goes back to the pool.
void BuildCasing(GameObject& root, float lengthUnits, engine::Color tint,
                 std::initializer_list<const char*> clinks) {
    AddPicture(root, "Sprites/Effects/casing.svg", 32, lengthUnits * 0.4f, 15);
    root.GetComponent<engine::SpriteRenderer>()->color = tint;
    auto& source = root.AddComponent<engine::AudioSource>();
    auto& flight = root.AddComponent<Varnexa::BulletEffect>();
    flight._MinRotate = 6;
    flight._MaxRotate = 18;
    // A stronger pull than the default keeps flights near a second, so sustained fire cycles
    // about a dozen casings.
    flight._gravityByX = 18;
    flight._audioSource = engine::Ref<engine::AudioSource>(source);
    for (const char* clip : clinks) {
        if (auto loaded = engine::AudioClip::Load(clip)) flight._landingSounds.push_back(loaded);
    }
}

// The rigid-body casing variant: pushed out to the right and up, spinning, with a clink.
void BuildPhysicsCasing(GameObject& root) {
    AddPicture(root, "Sprites/Effects/casing.svg", 32, 0.12f, 15);
    auto& body = root.AddComponent<engine::Rigidbody>();
    body.mass = 0.01f;
    body.drag = 0.4f;
    auto& source = root.AddComponent<engine::AudioSource>();
    auto& casing = root.AddComponent<Varnexa::CasingScript>();
    casing.minimumXForce = 1.5f;
    casing.maximumXForce = 2.5f;
    casing.minimumYForce = 2.0f;
    casing.maximumYForce = 3.5f;
    casing.minimumZForce = -0.3f;
    casing.maximumZForce = 0.3f;
    casing.minimumRotation = -0.02f;
    casing.maximumRotation = 0.02f;
    casing.despawnTime = 1.5f;
    casing.audioSource = engine::Ref<engine::AudioSource>(source);
    for (const char* clip : {"Sounds/casing_1.wav", "Sounds/casing_2.wav", "Sounds/casing_3.wav"}) {
        if (auto loaded = engine::AudioClip::Load(clip)) casing.casingSounds.push_back(loaded);
    }
}

// The blast: a fireball picture with sparks and smoke bursting out, gone after a second.
void BuildExplosion(GameObject& root) {
    AddPicture(root, "Sprites/Effects/explosion.svg", 512, 4.5f, 25);
    root.AddComponent<Varnexa::MuzzleController>()._TimeAddToPooling = 1.2f;
    GameObject& sparks = root.world().CreateObject("Sparks", &root);
    auto& spray = sparks.AddComponent<engine::ParticleBurst>();
    spray.count = 40;
    spray.minSpeed = 4;
    spray.maxSpeed = 9;
    spray.minLifetime = 0.35f;
    spray.maxLifetime = 0.8f;
    spray.minSize = 0.08f;
    spray.maxSize = 0.2f;
    spray.gravity = 6;
    spray.startColor = engine::Color::Hex(0xffd27a);
    spray.endColor = engine::Color::Hex(0xd8443a).WithAlpha(0);
    spray.sprite = engine::PictureRef("Sprites/Effects/spark.svg");
    GameObject& smoke = root.world().CreateObject("Smoke", &root);
    auto& puff = smoke.AddComponent<engine::ParticleBurst>();
    puff.count = 12;
    puff.minSpeed = 0.5f;
    puff.maxSpeed = 1.6f;
    puff.minLifetime = 0.8f;
    puff.maxLifetime = 1.2f;
    puff.minSize = 0.8f;
    puff.maxSize = 1.6f;
    puff.gravity = -0.6f;  // smoke rises
    puff.drag = 0.8f;
    puff.startColor = engine::Color(0.35f, 0.35f, 0.37f, 0.8f);
    puff.endColor = engine::Color(0.2f, 0.2f, 0.22f, 0);
    puff.sprite = engine::PictureRef("Sprites/Effects/smoke.svg");
}

// A light accessory on the rail it mounts on: the body first (the accessory panel shows its
// picture), then the beam.
void BuildAccessory(GameObject& root, const char* body, float bodyPixels, float bodyUnits, const char* beam,
                    float beamUnits, Varnexa::LightAccessoryPosition rail) {
    root.AddComponent<Varnexa::LightItem>().positionSpawn = rail;
    GameObject& bodyObject = root.world().CreateObject("Body", &root);
    AddPicture(bodyObject, body, bodyPixels, bodyUnits, 12);
    GameObject& beamObject = root.world().CreateObject("Beam", &root);
    AddPicture(beamObject, beam, 1024, beamUnits, 11);
    beamObject.SetLocalPosition({bodyUnits * 0.5f + beamUnits * 0.5f, 0, 0});
}

}  // namespace

void RegisterEffectTemplates() {
    using engine::Templates;
    Templates::Register(kMuzzleFlashSmall, [](GameObject& r) {
        BuildMuzzleFlash(r, "Sprites/Effects/muzzle_flash_1.svg", 0.9f);
    });
    Templates::Register(
        kMuzzleFlash, [](GameObject& r) { BuildMuzzleFlash(r, "Sprites/Effects/muzzle_flash_2.svg", 1.3f); });
    Templates::Register(kMuzzleFlashLarge, [](GameObject& r) {
        BuildMuzzleFlash(r, "Sprites/Effects/muzzle_flash_3.svg", 1.8f);
    });
    Templates::Register(kCasing, [](GameObject& r) {
        BuildCasing(r, 0.3f, engine::Color::White(),
                    {"Sounds/casing_1.wav", "Sounds/casing_2.wav", "Sounds/casing_3.wav"});
    });
    // Shotgun shells: longer, and tinted red like a plastic hull.
    Templates::Register(kShellCasing, [](GameObject& r) {
        BuildCasing(r, 0.55f, engine::Color::Hex(0xd8443a),
                    {"Sounds/shell_drop_1.wav", "Sounds/shell_drop_2.wav"});
    });
    Templates::Register(kPhysicsCasing, BuildPhysicsCasing);
    Templates::Register(kExplosion, BuildExplosion);
    Templates::Register(kFlashlight, [](GameObject& r) {
        BuildAccessory(r, "Sprites/Accessory/flashlight.svg", 256, 0.9f, "Sprites/Accessory/light_beam.svg",
                       4, Varnexa::LightAccessoryPosition::Bot);
    });
    Templates::Register(kLaser, [](GameObject& r) {
        BuildAccessory(r, "Sprites/Accessory/laser.svg", 192, 0.65f, "Sprites/Accessory/laser_beam.svg", 6,
                       Varnexa::LightAccessoryPosition::Top);
    });
}

}  // namespace content
