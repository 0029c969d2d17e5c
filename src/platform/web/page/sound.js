// The program's beep, through the browser's audio.
const pageSound = (function () {
  let audio = null;
  let tone = null;
  let beeps = 0;

  return {
    // The AudioContext may only start on a user's gesture: the first key.
    start: function () {
      if (audio === null) {
        try {
          audio = new AudioContext();
        } catch (e) {
          audio = false;
        }
      }
      if (audio && audio.state === 'suspended') audio.resume().catch(function () {});
    },
    beep: function () {
      beeps++;
      if (!audio || audio.state !== 'running') return;
      // A beep while one sounds starts it again.
      if (tone) tone.stop();
      const oscillator = audio.createOscillator();
      const gain = audio.createGain();
      oscillator.type = 'square';
      oscillator.frequency.value = 900;
      gain.gain.value = 0.1;
      oscillator.connect(gain).connect(audio.destination);
      const now = audio.currentTime;
      oscillator.start(now);
      oscillator.stop(now + 1 / 3);
      oscillator.onended = function () {
        if (tone === oscillator) tone = null;
      };
      tone = oscillator;
    },
    // The beeps of the run, for tests and automation.
    beeps: function () {
      return beeps;
    },
    startAfresh: function () {
      beeps = 0;
    },
  };
})();
