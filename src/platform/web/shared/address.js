// The page's address: its parameters (?seed=, ?lang=, ...), which also say
// what a reload starts with, so that a choice made on the page replaces
// the parts of it that it changes.
const veldamorAddress = (function () {
  const query = new URLSearchParams(window.location.search);

  return {
    // A parameter's value, or null.
    parameter: function (name) {
      return query.get(name);
    },
    // Each [name, value] given replaces the parameter of that name, or with
    // null takes it out; a parameter the address does not have stays out.
    follow: function (changes) {
      const before = query.toString();
      changes.forEach(function ([name, value]) {
        if (!query.has(name)) return;
        if (value === null) {
          query.delete(name);
        } else {
          query.set(name, value);
        }
      });
      if (query.toString() !== before) history.replaceState(history.state, '', '?' + query.toString() + window.location.hash);
    },
  };
})();
