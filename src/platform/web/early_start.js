// Runs first in the page's tumble.js (--pre-js): what the page can start
// before main() runs, while the program compiles and its data unpack (the
// page, index.html, has made the WebGL context and started compiling the
// program already). Making the audio context takes the browser a while, and
// main() would otherwise wait for it before its first frame: SDL's audio
// takes this one when main() opens the device instead of making its own
// then. It starts suspended, as SDL's own would, until the player's first
// tap or key (web_audio.cpp).
setTimeout(function() {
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
