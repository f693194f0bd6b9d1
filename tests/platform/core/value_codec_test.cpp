/*
 * Checks how enums, records, lists, maps and references are turned into a Value and back, and how
 * their shape is described. Place nests inside Tour, so one record covers most kinds at once. The
 * tests also fix what a refused decode leaves behind.
 */
#include <gtest/gtest.h>

#include "CoreFixture.h"

namespace platform {
enum class Season { Spring, Summer, Autumn, Winter };
// A specialisation has to be declared in a namespace that encloses its template, so this cannot
// sit in platform::test. The names follow the order of the enumerators: Autumn has the value 2 and
// is names[2].
template <>
struct EnumNames<Season> {
  static constexpr std::array<std::string_view, 4> names{"Spring", "Summer", "Autumn", "Winter"};
};
}  // namespace platform

namespace platform::test {
namespace {

struct Place {
  std::string label;
  Vec3 position{0, 0, 0};
  static void describeRecord(RecordBuilder<Place>& r) {
    r.name("Place").member("label", &Place::label).member("position", &Place::position);
  }
};

struct Tour {
  std::string title;
  Season season = Season::Spring;
  std::vector<Place> stops;
  std::map<std::string, float> weights;
  Ref<SceneObject> guide;
  // The order of these member calls is the order of members in the description, which the last
  // test reads by index.
  static void describeRecord(RecordBuilder<Tour>& r) {
    r.name("Tour")
        .member("title", &Tour::title)
        .member("season", &Tour::season)
        .member("stops", &Tour::stops)
        .member("weights", &Tour::weights)
        .member("guide", &Tour::guide);
  }
};

TEST(ValueCodecTest, EnumsTravelByName) {
  using Codec = ValueCodec<Season>;
  EXPECT_EQ(Codec::encode(Season::Autumn), Value("Autumn"));
  Season s = Season::Spring;
  EXPECT_TRUE(Codec::decode(Value("Winter"), s));
  EXPECT_EQ(s, Season::Winter);
  EXPECT_FALSE(Codec::decode(Value("winter"), s));  // names are matched exactly
  // A number is refused even though 2 is the value of Autumn. Neither refusal changes s, which
  // still holds Winter.
  EXPECT_FALSE(Codec::decode(Value(2), s));
  EXPECT_EQ(s, Season::Winter);
  EXPECT_EQ(Codec::label(), "one of Spring, Summer, Autumn, Winter");
  EXPECT_EQ(Codec::desc()->enumNames.size(), 4u);
}

TEST(ValueCodecTest, RecordsRoundTripAndRefuseUnknownMembers) {
  using Codec = ValueCodec<Tour>;
  Tour tour;
  tour.title = "Seasons";
  tour.season = Season::Summer;
  tour.stops = {{"sun", {0, 1, 0}}, {"earth", {5, 0, 0}}};
  tour.weights = {{"a", 0.5f}};
  const Value encoded = Codec::encode(tour);

  Tour copy;
  ASSERT_TRUE(Codec::decode(encoded, copy));
  EXPECT_EQ(copy.title, "Seasons");
  EXPECT_EQ(copy.season, Season::Summer);
  ASSERT_EQ(copy.stops.size(), 2u);
  EXPECT_EQ(copy.stops[1].label, "earth");
  EXPECT_EQ(copy.stops[1].position, Vec3(5, 0, 0));
  EXPECT_FLOAT_EQ(copy.weights.at("a"), 0.5f);

  // Left-out members keep their values; an unknown one refuses the whole value.
  Tour partial;
  partial.title = "kept";
  // The record names season alone, so title stays as it was set above.
  ASSERT_TRUE(Codec::decode(Value(Value::Record{{"season", Value("Winter")}}), partial));
  EXPECT_EQ(partial.title, "kept");
  EXPECT_EQ(partial.season, Season::Winter);
  EXPECT_FALSE(Codec::decode(Value(Value::Record{{"colour", Value("red")}}), partial));
  // Here the member is known but its value is not a season name. The whole record is refused and
  // season keeps the Winter set earlier.
  EXPECT_FALSE(Codec::decode(Value(Value::Record{{"season", Value("Monsoon")}}), partial));
  EXPECT_EQ(partial.season, Season::Winter);
}

TEST(ValueCodecTest, DescriptionsGiveTheWholeShape) {
  const TypeDescPtr d = ValueCodec<Tour>::desc();
  ASSERT_EQ(d->kind, TypeKind::Record);
  EXPECT_EQ(d->name, "Tour");
  ASSERT_EQ(d->members.size(), 5u);
  EXPECT_EQ(d->members[1].type->kind, TypeKind::Enum);
  const TypeDescPtr stops = d->members[2].type;
  ASSERT_EQ(stops->kind, TypeKind::List);
  // The description goes on through the list into its element type, so the members of Place can be
  // reached from Tour.
  ASSERT_EQ(stops->element->kind, TypeKind::Record);
  EXPECT_EQ(stops->element->members[1].type->kind, TypeKind::Vector3);
  EXPECT_EQ(d->members[3].type->kind, TypeKind::Map);
  EXPECT_EQ(d->members[4].type->kind, TypeKind::Object);
  // A reference also carries the type it may point to, not just the fact that it is an object.
  EXPECT_EQ(d->members[4].type->objectType, std::type_index(typeid(SceneObject)));
}

}  // namespace
}  // namespace platform::test
