/*
 * Pins the two text forms of the EpisodeDynamics record, JSON for storage and a one-line trace,
 * and how the JSON is read back. The cases share no state: each builds its own record, fills or
 * parses it and compares the resulting text, so a change of key order or spacing fails here.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "progression/EpisodeDynamics.h"

namespace {

TEST(EpisodeDynamicsTest, StoredFormAndTextForm) {
  EpisodeDynamics d;
  d.SectorsCompleted = 3;
  d.PSectorAttempts = 2;
  d.BSectorAttempts = 1;
  d.Failures = 1;
  d.UsedQuests = {"q1"};
  EXPECT_EQ(d.ToJson(),
            "{\"SectorsCompleted\":3,\"XSectorAttempts\":0,\"PSectorAttempts\":2,\"BSectorAttempts\":1,"
            "\"SSectorAttempts\":0,\"Failures\":1,\"UsedQuests\":[\"q1\"]}");
  EXPECT_EQ(d.ToString(), "==ED==SC:3 XSA:0 PSA:2 BSA:1 SSA:0 Fs:1\n");
  EXPECT_EQ(EpisodeDynamics().ToJson(),
            "{\"SectorsCompleted\":0,\"XSectorAttempts\":0,\"PSectorAttempts\":0,\"BSectorAttempts\":0,"
            "\"SSectorAttempts\":0,\"Failures\":0,\"UsedQuests\":[]}");
}

TEST(EpisodeDynamicsTest, ReadsTheStoredForm) {
  EpisodeDynamics d;
  // "Other" is not a member of the record; the parse must still succeed and leave the known
  // members intact.
  ASSERT_TRUE(EpisodeDynamics::FromJson(
      R"({"SectorsCompleted":3,"XSectorAttempts":4,"PSectorAttempts":2,"BSectorAttempts":1,"SSectorAttempts":5,"Failures":1,"UsedQuests":["q1","q2"],"Other":0})",
      d));
  EXPECT_EQ(d.ToString(), "==ED==SC:3 XSA:4 PSA:2 BSA:1 SSA:5 Fs:1\n");
  EXPECT_EQ(d.UsedQuests, (std::vector<std::string>{"q1", "q2"}));
}

TEST(EpisodeDynamicsTest, MalformedTextKeepsTheRecord) {
  engine::LogCapture log;
  EpisodeDynamics d;
  d.Failures = 2;
  // The text breaks off before a value, so the earlier Failures of 2 has to survive.
  EXPECT_FALSE(EpisodeDynamics::FromJson("{\"Failures\":", d));
  EXPECT_EQ(d.Failures, 2);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "EpisodeDynamics"));
}

TEST(EpisodeDynamicsTest, ResetClearsCountersAndQuests) {
  EpisodeDynamics d;
  // 7 differs from the default 0, so a counter Reset left alone would show in the JSON.
  d.SectorsCompleted = d.XSectorAttempts = d.PSectorAttempts = d.BSectorAttempts = d.SSectorAttempts = d.Failures = 7;
  d.UsedQuests = {"a", "b"};
  d.Reset();
  EXPECT_EQ(d.ToJson(), EpisodeDynamics().ToJson());
}

}  // namespace
