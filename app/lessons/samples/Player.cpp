/*
 * Registers the record's name and its two members for scene data.
 */
#include "app/lessons/samples/Player.h"

namespace app {

void Player::describeRecord(platform::RecordBuilder<Player>& r) {
  r.name("Player").member("health", &Player::health).member("name", &Player::name);
}

}  // namespace app
