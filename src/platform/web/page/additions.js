// The additions' switch: the run's additions shown, and a choice that
// starts the program again with them on or off, remembered for the next
// visit.
const pageAdditionsSwitch = (function () {
  const canvas = veldamorDom.byId('screen');
  const additionsLabel = veldamorDom.byId('additions');
  const additionsBox = veldamorDom.byId('extensions');
  // The additions in the run (the switch shows them), and those chosen on
  // the page for the next run (1 on, 0 off, -1 no choice).
  let additionsOn = false;
  let additionsWanted = -1;

  // The choice remembered from an earlier visit, as the language's is:
  // '1' on, '0' off.
  const rememberedAdditions = 'veldamor-extensions';

  function remember(on) {
    veldamorPreferences.keep(rememberedAdditions, on ? '1' : '0');
  }

  // The switch starts the program again at the title with the additions on
  // or off, and is remembered; off forgets a teacher's data.
  function setUp() {
    // A press with the pointer leaves the keys to the program; the switch
    // reached with Tab keeps the focus for the next.
    let byPointer = false;
    additionsLabel.addEventListener('pointerdown', function (event) {
      byPointer = true;
      event.preventDefault();
    });
    additionsLabel.addEventListener('keydown', function () {
      byPointer = false;
    });
    additionsBox.addEventListener('change', function () {
      const on = additionsBox.checked;
      remember(on);
      veldamorAddress.follow(on ? [['extensions', '1']] : [['extensions', '0'], ['data', null]]);
      if (byPointer) canvas.focus();
      if (pageRun.isFailed()) {
        window.location.reload();
        return;
      }
      additionsWanted = on ? 1 : 0;
      if (!on) pageData.forget();
      pageRun.startAgainForChoice();
    });
  }

  return {
    setUp: setUp,
    isOn: function () {
      return additionsOn;
    },
    // A teacher's data taken turns them on for the next run, and for the
    // next visit.
    wantOn: function () {
      additionsWanted = 1;
      remember(true);
    },
    // The program's side: the choice remembered (1 on, 0 off, -1 none).
    preferred: function () {
      const kept = veldamorPreferences.read(rememberedAdditions);
      return kept === '1' ? 1 : kept === '0' ? 0 : -1;
    },
    // The run's additions: the switch shows them, the touch row has F5 and the
    // data's button is there while they are on.
    show: function (on) {
      additionsOn = on;
      additionsBox.checked = on;
      additionsLabel.classList.toggle('on', on);
      document.body.classList.toggle('additions', on);
      pageData.offerButton(on);
      pageTouchRow.offerF5(on);
      pageLayout.layout();
    },
    // Those chosen on the page for the next run.
    wanted: function () {
      const wanted = additionsWanted;
      additionsWanted = -1;
      return wanted;
    },
  };
})();
