// The practice game's web page: one canvas of the page area's size at the page's top-left
// corner, one canvas pixel to one CSS pixel. It draws the frames the server hands out exactly
// as they come (raw RGBA through putImageData: no scaling, no colour management), sends the
// left button's presses and the mouse's moves in canvas pixels, and reports the page's zoom
// (window.devicePixelRatio) on load and whenever it changes.
#pragma once

namespace qm::web {

// The page long-polls /frame with the last sequence it saw. It draws a frame only when the byte
// count equals width times height times four, and records the sequence even for frames it does not
// draw. Answers other than 200 or 204, and network errors, wait a second before the next poll.
// Clicks, moves and zoom reports share one promise chain whose failures are swallowed, so each
// request starts after the previous one settles. Moves keep only the latest point, and a press
// drops any pending move. Points are clamped to the canvas. The zoom is sent only when
// devicePixelRatio differs from the last reported value, and the media query is re-armed after
// each change.
inline constexpr const char* kPracticePage = R"html(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Quillmere Mahjong - Practice</title>
<style>
  html, body { margin: 0; padding: 0; overflow: hidden; background: #000; }
  canvas { display: block; outline: none; cursor: default; user-select: none;
           -webkit-user-select: none; -webkit-tap-highlight-color: transparent; }
</style>
</head>
<body>
<canvas id="game" width="848" height="600"></canvas>
<script>
"use strict";
(() => {
  const canvas = document.getElementById("game");
  const context = canvas.getContext("2d");
  const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

  // Each answer is the first frame newer than the one shown; the server holds the request
  // until there is one.
  async function followFrames() {
    let after = 0;
    for (;;) {
      try {
        const answer = await fetch("/frame?after=" + after, {cache: "no-store"});
        if (answer.status === 200) {
          const width = Number(answer.headers.get("X-Frame-Width"));
          const height = Number(answer.headers.get("X-Frame-Height"));
          const bytes = new Uint8ClampedArray(await answer.arrayBuffer());
          if (width > 0 && height > 0 && bytes.length === width * height * 4) {
            context.putImageData(new ImageData(bytes, width, height), 0, 0);
          }
          after = Number(answer.headers.get("X-Frame-Sequence"));
          // Which frame the canvas shows, for checks that compare it with the server's.
          canvas.dataset.frame = after;
        } else if (answer.status !== 204) {
          await sleep(1000);
        }
      } catch (error) {
        await sleep(1000);  // the server is away for now
      }
    }
  }

  // Input goes to the server one request at a time, so it arrives in the order it was made.
  let queue = Promise.resolve();
  function send(path) {
    queue = queue.then(() => fetch(path, {method: "POST", cache: "no-store"}))
                 .catch(() => {}).then(() => {});
    return queue;
  }

  // offsetX and offsetY are CSS pixels of the canvas at any zoom: page pixels of the game.
  function pagePoint(event) {
    return {
      x: Math.min(canvas.width - 1, Math.max(0, Math.floor(event.offsetX))),
      y: Math.min(canvas.height - 1, Math.max(0, Math.floor(event.offsetY)))
    };
  }

  // Mouse moves: the latest point only, one request at a time, at most one per 40 ms.
  let nextMove = null;
  let moveUnderway = false;
  function sendMove() {
    if (moveUnderway || nextMove === null) return;
    const p = nextMove;
    nextMove = null;
    moveUnderway = true;
    send("/move?x=" + p.x + "&y=" + p.y).then(() => sleep(40)).then(() => {
      moveUnderway = false;
      sendMove();
    });
  }

  canvas.addEventListener("mousedown", event => {
    if (event.button !== 0) return;
    event.preventDefault();
    nextMove = null;
    const p = pagePoint(event);
    send("/click?x=" + p.x + "&y=" + p.y);
  });
  canvas.addEventListener("mousemove", event => {
    nextMove = pagePoint(event);
    sendMove();
  });
  for (const name of ["contextmenu", "selectstart", "dragstart"]) {
    canvas.addEventListener(name, event => event.preventDefault());
  }

  // The zoom: on load, on every resize, whenever the ratio stops matching its media query, and
  // every half second for the ways of scaling a page that announce themselves by neither.
  let reportedRatio = 0;
  function reportZoom() {
    const ratio = window.devicePixelRatio;
    if (ratio === reportedRatio) return;
    reportedRatio = ratio;
    send("/zoom?ratio=" + ratio);
  }
  function watchZoom() {
    matchMedia("(resolution: " + window.devicePixelRatio + "dppx)")
        .addEventListener("change", () => { reportZoom(); watchZoom(); }, {once: true});
  }
  window.addEventListener("resize", reportZoom);
  setInterval(reportZoom, 500);
  reportZoom();
  watchZoom();
  followFrames();
})();
</script>
</body>
</html>
)html";

}  // namespace qm::web
