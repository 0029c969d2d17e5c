// The elements of a page, as the pages' scripts find and make them.
const veldamorDom = {
  byId: function (id) {
    return document.getElementById(id);
  },
  // A new element with the properties given (textContent, className,
  // scope...), set in their order.
  element: function (tag, properties) {
    return Object.assign(document.createElement(tag), properties);
  },
};
