// Files between a page and the user's machine, which never leave it: a
// file the user gives, read up to a limit, and a file the page downloads.
const veldamorFiles = {
  // The bytes of a file given (an ArrayBuffer), or null for a file over
  // the limit, which is never read; a read the browser refuses rejects.
  // No more than the limit is ever read, whatever the file has become
  // since it was given.
  readUpTo: function (file, limit) {
    if (file.size > limit) return Promise.resolve(null);
    return file.slice(0, limit).arrayBuffer();
  },
  // PREFIX-YYYYMMDD-HHMMSS.EXTENSION, in local time.
  stampedName: function (prefix, extension) {
    const now = new Date();
    const two = (n) => String(n).padStart(2, '0');
    return prefix + '-' + now.getFullYear() + two(now.getMonth() + 1) + two(now.getDate()) + '-' +
      two(now.getHours()) + two(now.getMinutes()) + two(now.getSeconds()) + '.' + extension;
  },
  download: function (blob, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(function () {
      URL.revokeObjectURL(link.href);
    }, 10000);
  },
};
