// Runs first in the page's tumble.js (--pre-js): what the page can start
// before main() runs, while the program and its data download and compile
// (this script has asked for both by the time its timer fires). Making the
// WebGL context and the audio context each takes the browser a while
// (100 ms and more on a phone, the first time far more), and main() would
// otherwise wait for both before its first frame.
//   - The canvas's WebGL 2 context, at the canvas's size on the screen,
//     with the attributes that SDL's window asks for (web_window.cpp: no alpha, a depth buffer, no stencil, 4x
//     anti-aliasing): a canvas keeps its first context and hands the same
//     one to every later request of its kind, so main() gets this one. If
//     the browser refuses it, main() tries as before (and without
//     anti-aliasing) and says why it cannot.
//   - The audio context, which SDL's audio takes when main() opens the
//     device instead of making its own then. It starts suspended, as SDL's
//     own would, until the player's first tap or key (web_audio.cpp).
setTimeout(function() {
  try {
    var canvas = Module['canvas'];
    if (canvas && canvas.getContext) {
      // At the size SDL gives it (the style's size in device pixels), so
      // that the context's buffers are made once, here, and not again
      // when main() opens the window (library.js).
      var rect = canvas.getBoundingClientRect(), ratio = window.devicePixelRatio || 1;
      if (rect.width >= 1 && rect.height >= 1) {
        canvas.width = Math.floor(rect.width * ratio);
        canvas.height = Math.floor(rect.height * ratio);
      }
      canvas.getContext('webgl2', { alpha: false, depth: true, stencil: false, antialias: true,
                                    majorVersion: 2, minorVersion: 0 });
    }
  } catch (e) {
    // main() makes the context itself.
  }
  var SDL2 = Module['SDL2'] = Module['SDL2'] || {};
  if (SDL2.audioContext) return;
  try {
    if (typeof AudioContext !== 'undefined') SDL2.audioContext = new AudioContext();
    else if (typeof webkitAudioContext !== 'undefined') SDL2.audioContext = new webkitAudioContext();
  } catch (e) {
    // No context now: SDL tries again itself, and says so if it cannot.
  }
  // What SDL does with a context it makes itself.
  if (SDL2.audioContext && typeof autoResumeAudioContext === 'function') autoResumeAudioContext(SDL2.audioContext);
}, 0);
