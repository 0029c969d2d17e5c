// The review page: the teacher drops the students' records (.keys files),
// picks them or a folder; a Web Worker replays each with the program built
// with no screen (review_worker.js) and the page shows the class's table,
// sortable, the CSV of `veldamor --review --csv`, and for one student the
// outcomes and the screen at any step of the session; each in a script of
// its own, before this one. Nothing is sent anywhere and nothing about the
// sessions is kept: the files are read in the browser, and only the
// language chosen is remembered, as the program's page remembers it.
reviewStudent.setUp();
reviewGivenFiles.setUp();
reviewReplayers.startFirst().then(function (ready) {
  reviewLanguage.setUp(ready.languages);
  document.body.dataset.ready = 'true';
  reviewSessions.startReplays();
}).catch(reviewReplayers.fail);
