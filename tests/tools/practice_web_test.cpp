// The practice game's web server, in-process on a free port of 127.0.0.1 with a clock the test
// sets: the page, frames equal to the game's own pictures, clicks that play, the record of a
// finished game, and requests it must refuse without changing anything.
#include <gtest/gtest.h>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli_test_support.h"
#include "practice/game.h"
#include "practice/renderer.h"
#include "practice/truth.h"
#include "web/practice_server.h"

namespace qm::web {
namespace {

// The server's game and every reference game are built from this seed, so they deal the same board
// and a click means the same tile in both.
constexpr std::uint32_t kSeed = 23;

practice::GameOptions Game() {
  practice::GameOptions options;
  options.seed = kSeed;
  options.randomEvents = false;
  return options;
}

// This reads the whole file as raw bytes. If the file is missing, the stream reads nothing and the
// result is an empty string.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Each test starts its own server and client. The truth and record files live in the fixture's
// folder, which the tests later inspect.
class PracticeWebTest : public cli::CliFilesTest {
 protected:
  // Starts a server on a free port with the truth and the record in the test's folder.
  void Start(int endAfterPairs = 0) {
    PracticeServerOptions options;
    options.game = Game();
    options.session = {Path("truth.json"), Path("record.jsonl"), endAfterPairs, "test"};
    // The server asks this lambda for the time, so the test controls the clock by storing to now_.
    // The value is atomic because server threads read it while the test writes it.
    server_ = std::make_unique<PracticeServer>(options, [this] { return now_.load(); });
    std::string error;
    // An ASSERT inside a helper returns only from Start. The test body still runs, but the failure
    // is recorded.
    ASSERT_TRUE(server_->Start(error)) << error;
    ASSERT_GT(server_->Port(), 0);
    client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->Port());
  }
  // The server is stopped before the base fixture's teardown runs, so no server thread is left
  // running past the test.
  void TearDown() override {
    if (server_ != nullptr) server_->Stop();
    cli::CliFilesTest::TearDown();
  }

  // The file is parsed again on each call, so every call sees what the server has written by then.
  nlohmann::json Truth() const { return nlohmann::json::parse(ReadText(Path("truth.json"))); }

  // The newest frame other than after; its sequence number in sequence.
  Bitmap Frame(std::uint32_t after, std::uint32_t& sequence) {
    // The picture travels as raw RGBA, four bytes per pixel, row by row. Its size and sequence
    // number come in the X-Frame headers.
    const httplib::Result r = client_->Get("/frame?after=" + std::to_string(after));
    EXPECT_TRUE(r);
    // A missing or failed reply yields an empty Bitmap, so the pixel comparison that follows fails
    // instead of crashing.
    if (!r || r->status != 200) {
      ADD_FAILURE() << "no frame: " << (r ? r->status : -1);
      return {};
    }
    const int width = std::stoi(r->get_header_value("X-Frame-Width"));
    const int height = std::stoi(r->get_header_value("X-Frame-Height"));
    sequence = static_cast<std::uint32_t>(std::stoul(r->get_header_value("X-Frame-Sequence")));
    EXPECT_EQ(r->body.size(), static_cast<std::size_t>(width) * height * 4);
    Bitmap picture;
    // The size is checked a second time before the body is read, so a short body is never read
    // past its end.
    if (!Bitmap::Create(width, height, picture) ||
        r->body.size() != static_cast<std::size_t>(width) * height * 4) {
      return {};
    }
    const auto* rgba = reinterpret_cast<const std::uint8_t*>(r->body.data());
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x, rgba += 4) {
        // Every pixel must be fully opaque. Only red, green and blue are kept for the comparison.
        EXPECT_EQ(rgba[3], 0xFF);
        picture.SetPixel(x, y, Rgb(rgba[0], rgba[1], rgba[2]));
      }
    }
    return picture;
  }

  // This is a POST with no body. It returns -1 when no reply came at all.
  int Post(const std::string& path) {
    const httplib::Result r = client_->Post(path.c_str());
    return r ? r->status : -1;
  }

  // The clock starts at 0. Tests that need the first frame drawn at a given time set now_ before
  // Start.
  std::atomic<std::uint32_t> now_{0};
  std::unique_ptr<PracticeServer> server_;
  std::unique_ptr<httplib::Client> client_;
};

// The clicks of the first joinable pair, as a player makes them.
std::vector<practice::ClickRecord> FirstPairClicks() {
  // The clicks come from a separate game built with the same options. Because the seed matches,
  // they land on the same pair on the server's board.
  practice::PracticeGame game(Game());
  practice::PlayFirstPairs(game, 1, 1000);
  return game.Clicks();
}

TEST_F(PracticeWebTest, ServesThePageWithItsCanvas) {
  Start();
  const httplib::Result r = client_->Get("/");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(r->get_header_value("Content-Type"), "text/html; charset=utf-8");
  EXPECT_NE(r->body.find("<title>Quillmere Mahjong - Practice</title>"), std::string::npos);
  // The canvas is 848 by 600, the same page size the truth reports as pageRect and the same bounds
  // that clicks are checked against.
  EXPECT_NE(r->body.find("<canvas id=\"game\" width=\"848\" height=\"600\">"), std::string::npos);
}

TEST_F(PracticeWebTest, FrameIsTheGamesOwnPicture) {
  // The clock is set before Start, so the server's first frame is drawn at 2500 ms, the time the
  // reference is rendered at below.
  now_ = 2500;
  Start();
  std::uint32_t sequence = 0;
  const Bitmap frame = Frame(0, sequence);
  EXPECT_GT(sequence, 0u);
  practice::PracticeGame reference(Game());
  Bitmap expected;
  practice::RenderPage(reference, 2500, expected);
  ASSERT_EQ(frame.GetSize(), (Size{practice::kPageWidth, practice::kPageHeight}));
  EXPECT_TRUE(frame.SamePixels(expected));

  const nlohmann::json truth = Truth();
  EXPECT_EQ(truth["pageRect"], nlohmann::json({{"left", 0}, {"top", 0}, {"right", 848},
                                               {"bottom", 600}}));
  // The reference's truth is computed by the same function the server is compared against, so
  // origin and state must match exactly.
  const practice::ScreenTruth screen = practice::ComputeTruth(reference, false);
  EXPECT_EQ(truth["origin"], nlohmann::json({{"x", screen.origin.x}, {"y", screen.origin.y}}));
  EXPECT_EQ(truth["state"], screen.state);
  EXPECT_EQ(truth["title"], "Quillmere Mahjong - Practice");
  EXPECT_EQ(truth["zoom"], 0);  // no page has reported its zoom yet
}

TEST_F(PracticeWebTest, ClicksOnAPairPlayItAndPushANewFrame) {
  Start();
  std::uint32_t first = 0;
  Frame(0, first);
  // This sequence is read before any click, so the later check shows that playing the pair rewrote
  // the truth.
  const int sequenceBefore = Truth()["sequence"];

  // A page waiting for the next frame gets it once the pair is played.
  std::future<httplib::Result> waiting = std::async(std::launch::async, [&] {
    httplib::Client other("127.0.0.1", server_->Port());
    other.set_read_timeout(std::chrono::seconds(30));
    return other.Get("/frame?after=" + std::to_string(first));
  });
  practice::PracticeGame reference(Game());
  for (const practice::ClickRecord& click : FirstPairClicks()) {
    // The clock is moved to the recorded click time before each post. The server then plays each
    // click at the same moment the reference does.
    now_ = click.timeMs;
    reference.Click(click.x, click.y, click.timeMs);
    EXPECT_EQ(Post("/click?x=" + std::to_string(click.x) + "&y=" + std::to_string(click.y)),
              204);
  }
  ASSERT_EQ(reference.PairsRemoved(), 1);
  const httplib::Result pushed = waiting.get();
  ASSERT_TRUE(pushed);
  EXPECT_EQ(pushed->status, 200);
  EXPECT_GT(std::stoul(pushed->get_header_value("X-Frame-Sequence")), first);

  const nlohmann::json truth = Truth();
  EXPECT_GT(truth["sequence"].get<int>(), sequenceBefore);
  EXPECT_EQ(truth["pairsRemoved"], 1);
  EXPECT_EQ(truth["score"], reference.Score());
  const practice::MoveRecord& move = reference.Moves().back();
  const std::string state = truth["state"];
  // In the state string, the cells of the removed pair read as '.' at the indices the move
  // recorded.
  EXPECT_EQ(state[move.cellA], '.');
  EXPECT_EQ(state[move.cellB], '.');
  EXPECT_EQ(state, practice::ComputeTruth(reference, false).state);

  // The newest frame shows the game as it is now.
  std::uint32_t sequence = 0;
  // Passing after=0 returns the newest frame, which is drawn at now_, the time of the last click.
  const Bitmap frame = Frame(0, sequence);
  Bitmap expected;
  practice::RenderPage(reference, now_, expected);
  EXPECT_TRUE(frame.SamePixels(expected));
}

// The zoom is the ratio times 100, rounded to the nearest whole number. For example,
// 0.6666666865348816 becomes 66.67, which rounds to 67, and 1.100000023841858 becomes 110.0000024,
// which rounds to 110.
TEST_F(PracticeWebTest, ZoomIsThePagesRatioInPerCent) {
  Start();
  const struct {
    const char* ratio;
    int zoom;
  } cases[] = {{"1", 100}, {"1.25", 125}, {"0.5", 50}, {"0.6666666865348816", 67},
               {"1.100000023841858", 110}, {"3", 300}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ratio);
    EXPECT_EQ(Post(std::string("/zoom?ratio=") + c.ratio), 204);
    EXPECT_EQ(Truth()["zoom"], c.zoom);
  }
}

TEST_F(PracticeWebTest, PairLimitEndsTheGameAndRecordsItAndOnlyTheTwoFilesAreWritten) {
  // A pair limit of 1 ends the game after the first pair.
  Start(1);
  for (const practice::ClickRecord& click : FirstPairClicks()) {
    now_ = click.timeMs;
    ASSERT_EQ(Post("/click?x=" + std::to_string(click.x) + "&y=" + std::to_string(click.y)),
              204);
  }
  EXPECT_EQ(Post("/zoom?ratio=1"), 204);
  // The game's loop ends the game once the end screen's delay has passed.
  now_ = now_ + practice::kEndScreenDelayMs + 100;
  // The test polls at most 500 times, 10 ms apart, which is about 5 s, before the checks below
  // report failure.
  for (int i = 0; i < 500 && Truth()["gamesFinished"] != 1; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const nlohmann::json truth = Truth();
  EXPECT_EQ(truth["gamesFinished"], 1);
  EXPECT_EQ(truth["screen"], "end");
  // The whole file is parsed as one JSON value, which only succeeds while it holds a single record
  // line.
  const nlohmann::json record = nlohmann::json::parse(ReadText(Path("record.jsonl")));
  EXPECT_EQ(record["game"], 1);
  EXPECT_EQ(record["won"], false);
  EXPECT_EQ(record["pairs"], 1);

  // The server is stopped before the folder is listed, so nothing can write a file after the
  // listing.
  server_->Stop();
  std::set<std::string> written;
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
    written.insert(entry.path().filename().string());
  }
  EXPECT_EQ(written, (std::set<std::string>{"truth.json", "record.jsonl"}));
}

// The zoom post makes the server write a truth file first. That file is the snapshot every refused
// request below must leave untouched.
TEST_F(PracticeWebTest, RequestsItDoesNotUnderstandAreRefusedAndChangeNothing) {
  Start();
  EXPECT_EQ(Post("/zoom?ratio=1"), 204);
  const std::string truthBefore = ReadText(Path("truth.json"));
  const std::string self = "127.0.0.1:" + std::to_string(server_->Port());
  // Each row gives the expected refusal. Unknown paths get 404 and wrong methods get 405. Bad
  // parameters get 400: missing, repeated or extra parameters, values outside 0..847 by 0..599,
  // numbers past the 32-bit range, non-decimal forms and fields sent in the body. A foreign Origin
  // or Host gets 403, including an origin that only begins with the server's own address, and an
  // oversized body gets 413.
  const struct {
    const char* method;
    std::string path;
    httplib::Headers headers;
    std::string body;
    int status;
  } cases[] = {
      {"GET", "/nothing-here", {}, "", 404},
      {"POST", "/nothing-here", {}, "", 404},
      {"GET", "/index.html", {}, "", 404},
      {"GET", "/click?x=10&y=10", {}, "", 405},
      {"PUT", "/click?x=10&y=10", {}, "", 405},
      {"DELETE", "/", {}, "", 405},
      {"POST", "/frame", {}, "", 405},
      {"POST", "/", {}, "", 405},
      {"GET", "/zoom?ratio=1.5", {}, "", 405},
      {"POST", "/click", {}, "", 400},
      {"POST", "/click?x=10", {}, "", 400},
      {"POST", "/click?y=10", {}, "", 400},
      {"POST", "/click?x=-1&y=10", {}, "", 400},
      {"POST", "/click?x=10&y=-1", {}, "", 400},
      {"POST", "/click?x=848&y=10", {}, "", 400},
      {"POST", "/click?x=10&y=600", {}, "", 400},
      {"POST", "/click?x=4294967296&y=10", {}, "", 400},
      {"POST", "/click?x=99999999999999999999999&y=10", {}, "", 400},
      {"POST", "/click?x=1.5&y=10", {}, "", 400},
      {"POST", "/click?x=+1&y=10", {}, "", 400},
      {"POST", "/click?x=0x10&y=10", {}, "", 400},
      {"POST", "/click?x=&y=10", {}, "", 400},
      {"POST", "/click?x=10&y=10&z=1", {}, "", 400},
      {"POST", "/click?x=10&x=11&y=10", {}, "", 400},
      {"POST", "/click?x=10&y=10", {}, "x=10&y=10", 400},
      {"POST", "/move?x=a&y=10", {}, "", 400},
      {"POST", "/move?x=10", {}, "", 400},
      {"POST", "/zoom", {}, "", 400},
      {"POST", "/zoom?ratio=", {}, "", 400},
      {"POST", "/zoom?ratio=abc", {}, "", 400},
      {"POST", "/zoom?ratio=0", {}, "", 400},
      {"POST", "/zoom?ratio=-1.25", {}, "", 400},
      {"POST", "/zoom?ratio=nan", {}, "", 400},
      {"POST", "/zoom?ratio=inf", {}, "", 400},
      {"POST", "/zoom?ratio=1e3", {}, "", 400},
      {"POST", "/zoom?ratio=11", {}, "", 400},
      {"POST", "/zoom?ratio=1.5&ratio=2", {}, "", 400},
      {"GET", "/frame?after=-1", {}, "", 400},
      {"GET", "/frame?after=next", {}, "", 400},
      {"GET", "/frame?after=1&wait=0", {}, "", 400},
      {"GET", "/?page=2", {}, "", 400},
      {"POST", "/click?x=10&y=10", {{"Origin", "http://elsewhere.example"}}, "", 403},
      {"POST", "/click?x=10&y=10", {{"Host", "elsewhere.example:" + std::to_string(server_->Port())}},
       "", 403},
      {"POST", "/zoom?ratio=2", {{"Origin", "http://" + self + ".example"}}, "", 403},
      {"POST", "/click?x=10&y=10", {}, std::string(4096, 'x'), 413},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.path);
    httplib::Request request;
    request.method = c.method;
    request.path = c.path;
    request.headers = c.headers;
    request.body = c.body;
    // The body goes as form fields, so the server sees proper form data and must still refuse it.
    if (!c.body.empty()) request.set_header("Content-Type", "application/x-www-form-urlencoded");
    // send passes the method, path and headers exactly as listed, including an overriding Host.
    const httplib::Result r = client_->send(request);
    // Every refusal still comes back as a reply, never as a dropped connection.
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, c.status);
  }
  // The truth must be byte for byte what it was before the refused requests.
  EXPECT_EQ(ReadText(Path("truth.json")), truthBefore);
  // The server still answers, and a good click from its own page still plays.
  EXPECT_EQ(Post("/click?x=10&y=10"), 204);
}

}  // namespace
}  // namespace qm::web
