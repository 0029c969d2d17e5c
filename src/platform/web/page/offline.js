// The hosted site keeps its files for offline use; the single file, which
// links no manifest, needs nothing of it.
const pageOffline = {
  keep: function () {
    if (!document.querySelector('link[rel="manifest"]')) return;
    if (!window.isSecureContext || !('serviceWorker' in navigator)) return;
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('service-worker.js').catch(function (error) {
        console.warn('veldamor: no offline copy: ' + error);
      });
    });
  },
};
