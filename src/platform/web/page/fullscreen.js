// Full screen, only when asked for: F11, Alt+Enter or the button, never a
// double click (a student double-clicks a point).
const pageFullscreen = (function () {
  const canvas = veldamorDom.byId('screen');
  const fullscreenButton = veldamorDom.byId('fullscreen');

  function toggle() {
    const done = document.fullscreenElement
      ? document.exitFullscreen()
      : document.documentElement.requestFullscreen();
    // Refused (no gesture, not allowed here): the page stays as it is.
    if (done) done.catch(function () {});
  }

  // The button's name and tip, in the page's language.
  function label() {
    if (document.fullscreenElement) {
      fullscreenButton.setAttribute('aria-label', t("page, the full screen button's name while the page fills the screen",
        'Surt de la pantalla completa'));
      fullscreenButton.title = t("page, the full screen button's tip while the page fills the screen",
        'Surt de la pantalla completa (F11)');
    } else {
      fullscreenButton.setAttribute('aria-label', t("page, the full screen button's name", 'Pantalla completa'));
      fullscreenButton.title = t("page, the full screen button's tip", 'Pantalla completa (F11)');
    }
  }

  function setUp() {
    if (!document.fullscreenEnabled) {
      fullscreenButton.hidden = true;
      return;
    }
    fullscreenButton.addEventListener('click', function (event) {
      toggle();
      if (event.detail > 0 && !pageRun.isEnded()) canvas.focus();
    });
    document.addEventListener('fullscreenchange', function () {
      label();
      pageLayout.layout();
    });
  }

  return { toggle: toggle, label: label, setUp: setUp };
})();
