// What a page keeps from one visit to the next (the browser keeps it for
// the site, or for file://): the user's choices, never anything of a
// session.
const veldamorPreferences = {
  // The value kept under a name, or null: none, or storage refused (a
  // sandbox, a private mode).
  read: function (name) {
    try {
      return window.localStorage.getItem(name);
    } catch (e) {
      return null;
    }
  },
  keep: function (name, value) {
    try {
      window.localStorage.setItem(name, value);
    } catch (e) {
      // Not kept: this visit goes on with the choice all the same.
    }
  },
};
