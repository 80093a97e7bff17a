// The practice game's web server.
#include "web/practice_server.h"

#include <httplib.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string_view>
#include <thread>

#include "cli/game_args.h"
#include "cli/truth_json.h"
#include "imaging/bitmap.h"
#include "practice/renderer.h"
#include "web/practice_page.h"

namespace qm::web {

namespace {

constexpr const char* kHost = "127.0.0.1";
// The page sends no bodies; anything bigger than this is refused before it is read.
constexpr std::size_t kMaxBody = 1024;
// The zoom ratios a page can report (10 % to 1000 %).
constexpr double kMinRatio = 0.1;
constexpr double kMaxRatio = 10.0;

struct Route {
  std::string_view path;
  std::string_view method;
};
// Every request the server understands; GET routes answer HEAD as well.
constexpr Route kRoutes[] = {
    {"/", "GET"}, {"/frame", "GET"}, {"/click", "POST"}, {"/move", "POST"}, {"/zoom", "POST"}};

// The picture as raw RGBA bytes, top row first, as the page's ImageData wants them.
std::string RgbaBytes(const Bitmap& picture) {
  const int width = picture.Width();
  const int height = picture.Height();
  std::string out(static_cast<std::size_t>(width) * height * 4, '\0');
  const ConstPixelView view = picture.View();
  std::size_t at = 0;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* p = view.Row(y);
    for (int x = 0; x < width; ++x, p += 3) {
      out[at++] = static_cast<char>(p[2]);
      out[at++] = static_cast<char>(p[1]);
      out[at++] = static_cast<char>(p[0]);
      out[at++] = static_cast<char>(0xFF);
    }
  }
  return out;
}

// True when the request's parameters are exactly the named ones, each at most once, and
// every required one is there.
bool ParamsAre(const httplib::Request& request, std::initializer_list<std::string_view> required,
               std::initializer_list<std::string_view> optional = {}) {
  for (const auto& [key, value] : request.params) {
    bool known = false;
    for (std::string_view name : required) known = known || key == name;
    for (std::string_view name : optional) known = known || key == name;
    if (!known || request.params.count(key) != 1) return false;
  }
  for (std::string_view name : required) {
    if (request.params.count(std::string(name)) != 1) return false;
  }
  return true;
}

// A whole number from 0 to limit - 1, digits only.
bool ParseCoordinate(const std::string& text, int limit, int& out) {
  std::uint32_t value = 0;
  if (!cli::ParseUnsigned(text, value) || value >= static_cast<std::uint32_t>(limit)) return false;
  out = static_cast<int>(value);
  return true;
}

// A decimal ratio such as "1.25" within the accepted range.
bool ParseRatio(const std::string& text, double& out) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
  if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value) ||
      value < kMinRatio || value > kMaxRatio) {
    return false;
  }
  out = value;
  return true;
}

void Refuse(httplib::Response& response, int status, const std::string& why) {
  response.status = status;
  response.set_content(why + "\n", "text/plain; charset=utf-8");
}

}  // namespace

struct PracticeServer::Impl {
  Impl(PracticeServerOptions o, Clock c)
      : options(std::move(o)), clock(std::move(c)), game(options.game), session(options.session) {}

  // Runs a step of the game at the clock's time: draws when due, hands out the picture as a
  // new frame when its pixels changed, writes the truth and the record. Called with mutex held.
  void Update(bool changed);
  void Loop();
  void Serve();

  // The request handlers.
  httplib::Server::HandlerResponse Check(const httplib::Request& request,
                                         httplib::Response& response) const;
  void GetFrame(const httplib::Request& request, httplib::Response& response);
  void PostPoint(const httplib::Request& request, httplib::Response& response, bool click);
  void PostZoom(const httplib::Request& request, httplib::Response& response);

  PracticeServerOptions options;
  Clock clock;
  httplib::Server http;
  int port = 0;
  std::thread serving;
  std::thread looping;

  std::mutex mutex;  // guards everything below
  std::condition_variable frameReady;  // a new frame, or stopping
  std::condition_variable loopWake;    // stopping
  bool stopping = false;
  practice::PracticeGame game;
  session::PracticeSession session;
  int zoom = 0;  // the page's zoom in per cent; 0 until a page reports it
  Bitmap picture;
  Bitmap shown;  // the picture of the newest frame
  std::uint32_t frameSequence = 0;
  std::shared_ptr<const std::string> frameBytes;
};

void PracticeServer::Impl::Update(bool changed) {
  const std::uint32_t now = clock();
  if (session.Step(game, now, changed)) {
    practice::RenderPage(game, now, picture);
    // A page at rest stays still: only changed pixels make a frame.
    if (frameBytes == nullptr || !picture.SamePixels(shown)) {
      std::swap(shown, picture);
      frameBytes = std::make_shared<const std::string>(RgbaBytes(shown));
      ++frameSequence;
      frameReady.notify_all();
    }
  }
  nlohmann::ordered_json truth = cli::PracticePageTruthJson(game, false);
  truth["zoom"] = zoom;
  session.Publish(game, std::move(truth));
}

void PracticeServer::Impl::Loop() {
  std::unique_lock lock(mutex);
  while (!stopping) {
    loopWake.wait_for(lock, std::chrono::milliseconds(kLoopMs), [this] { return stopping; });
    if (!stopping) Update(false);
  }
}

httplib::Server::HandlerResponse PracticeServer::Impl::Check(const httplib::Request& request,
                                                             httplib::Response& response) const {
  using httplib::Server;
  // Only pages of this server may talk to it: a name that is not ours in Host (another site
  // rebound to 127.0.0.1) or a foreign Origin (another site's script) is turned away.
  const std::string self = ":" + std::to_string(port);
  const std::string host = request.get_header_value("Host");
  if (host != kHost + self && host != "localhost" + self) {
    Refuse(response, 403, "unknown host");
    return Server::HandlerResponse::Handled;
  }
  if (request.has_header("Origin")) {
    const std::string origin = request.get_header_value("Origin");
    if (origin != "http://" + host) {
      Refuse(response, 403, "foreign origin");
      return Server::HandlerResponse::Handled;
    }
  }
  bool pathKnown = false;
  for (const Route& route : kRoutes) {
    if (request.path != route.path) continue;
    pathKnown = true;
    if (request.method == route.method || (route.method == "GET" && request.method == "HEAD")) {
      if (request.body.empty()) return Server::HandlerResponse::Unhandled;
      Refuse(response, 400, "no body expected");
      return Server::HandlerResponse::Handled;
    }
  }
  if (!pathKnown) {
    Refuse(response, 404, "not found");
  } else {
    for (const Route& route : kRoutes) {
      if (request.path == route.path) response.set_header("Allow", std::string(route.method));
    }
    Refuse(response, 405, "method not allowed");
  }
  return Server::HandlerResponse::Handled;
}

void PracticeServer::Impl::GetFrame(const httplib::Request& request,
                                    httplib::Response& response) {
  std::uint32_t after = 0;
  if (!ParamsAre(request, {}, {"after"}) ||
      (request.has_param("after") &&
       !cli::ParseUnsigned(request.get_param_value("after"), after))) {
    Refuse(response, 400, "after wants a frame number");
    return;
  }
  std::unique_lock lock(mutex);
  // Any other number than the newest frame's is answered at once, so a page that outlived
  // an earlier server catches up.
  frameReady.wait_for(lock, std::chrono::milliseconds(kLongPollMs),
                      [&] { return stopping || (frameBytes != nullptr && frameSequence != after); });
  const std::uint32_t sequence = frameSequence;
  const std::shared_ptr<const std::string> bytes = frameBytes;
  const int width = shown.Width();
  const int height = shown.Height();
  const bool fresh = !stopping && bytes != nullptr && sequence != after;
  lock.unlock();
  response.set_header("Cache-Control", "no-store");
  response.set_header("X-Frame-Sequence", std::to_string(sequence));
  if (!fresh) {
    response.status = 204;
    return;
  }
  response.set_header("X-Frame-Width", std::to_string(width));
  response.set_header("X-Frame-Height", std::to_string(height));
  response.set_content(*bytes, "application/octet-stream");
}

void PracticeServer::Impl::PostPoint(const httplib::Request& request,
                                     httplib::Response& response, bool click) {
  std::lock_guard lock(mutex);
  int x = 0;
  int y = 0;
  if (!ParamsAre(request, {"x", "y"}) ||
      !ParseCoordinate(request.get_param_value("x"), game.ViewportWidth(), x) ||
      !ParseCoordinate(request.get_param_value("y"), game.ViewportHeight(), y)) {
    Refuse(response, 400, "x and y want page coordinates");
    return;
  }
  const std::uint32_t now = clock();
  if (click) {
    game.Click(x, y, now);
    // Nothing reads the game's own list of clicks here; a long run must not pile them up.
    game.ClearRecords();
  } else {
    game.MouseMove(x, y, now);
  }
  Update(true);
  response.status = 204;
}

void PracticeServer::Impl::PostZoom(const httplib::Request& request,
                                    httplib::Response& response) {
  double ratio = 0;
  if (!ParamsAre(request, {"ratio"}) || !ParseRatio(request.get_param_value("ratio"), ratio)) {
    Refuse(response, 400, "ratio wants a number from 0.1 to 10");
    return;
  }
  std::lock_guard lock(mutex);
  zoom = static_cast<int>(std::lround(100 * ratio));
  Update(false);
  response.status = 204;
}

PracticeServer::PracticeServer(PracticeServerOptions options, Clock clock) {
  if (!clock) {
    const auto start = std::chrono::steady_clock::now();
    clock = [start] {
      const auto elapsed = std::chrono::steady_clock::now() - start;
      return static_cast<std::uint32_t>(
          std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
    };
  }
  impl_ = std::make_unique<Impl>(std::move(options), std::move(clock));
}

PracticeServer::~PracticeServer() { Stop(); }

bool PracticeServer::Start(std::string& error) {
  Impl& s = *impl_;
  if (s.serving.joinable()) {
    error = "the server runs already";
    return false;
  }
  s.http.set_payload_max_length(kMaxBody);
  s.http.set_pre_routing_handler(
      [&s](const httplib::Request& request, httplib::Response& response) {
        return s.Check(request, response);
      });
  s.http.Get("/", [](const httplib::Request& request, httplib::Response& response) {
    if (!ParamsAre(request, {})) {
      Refuse(response, 400, "the page takes no parameters");
      return;
    }
    response.set_header("Cache-Control", "no-store");
    response.set_content(kPracticePage, "text/html; charset=utf-8");
  });
  s.http.Get("/frame", [&s](const httplib::Request& request, httplib::Response& response) {
    s.GetFrame(request, response);
  });
  s.http.Post("/click", [&s](const httplib::Request& request, httplib::Response& response) {
    s.PostPoint(request, response, true);
  });
  s.http.Post("/move", [&s](const httplib::Request& request, httplib::Response& response) {
    s.PostPoint(request, response, false);
  });
  s.http.Post("/zoom", [&s](const httplib::Request& request, httplib::Response& response) {
    s.PostZoom(request, response);
  });

  const int port = s.options.port;
  if (port == 0) {
    s.port = s.http.bind_to_any_port(kHost);
  } else if (s.http.bind_to_port(kHost, port)) {
    s.port = port;
  } else {
    s.port = -1;
  }
  if (s.port <= 0) {
    error = "cannot listen on " + std::string(kHost) + ":" + std::to_string(port);
    return false;
  }
  {
    // The first frame and truth exist before the first request.
    std::lock_guard lock(s.mutex);
    s.Update(true);
  }
  s.serving = std::thread([&s] { s.http.listen_after_bind(); });
  s.looping = std::thread([&s] { s.Loop(); });
  // Until the server runs, its stop would go unheard.
  while (!s.http.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

int PracticeServer::Port() const { return impl_->port; }

void PracticeServer::Stop() {
  Impl& s = *impl_;
  {
    std::lock_guard lock(s.mutex);
    s.stopping = true;
  }
  s.frameReady.notify_all();
  s.loopWake.notify_all();
  s.http.stop();
  if (s.serving.joinable()) s.serving.join();
  if (s.looping.joinable()) s.looping.join();
}

}  // namespace qm::web
