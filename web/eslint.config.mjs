// SPDX-License-Identifier: GPL-3.0-or-later
// The lint of the page's modules, its service worker, the build tools and the
// browser tests: ESLint's recommended rules and a few that catch real slips.
import js from "@eslint/js";
import globals from "globals";

export default [
  { ignores: ["node_modules/"] },
  js.configs.recommended,
  {
    rules: {
      // A loose comparison turns "0" and "" into equal field texts.
      eqeqeq: ["error", "always"],
      "no-var": "error",
      "prefer-const": "error",
      "no-self-compare": "error",
      "no-template-curly-in-string": "error",
      "no-unmodified-loop-condition": "error",
      "no-unused-private-class-members": "error",
      "no-constant-binary-expression": "error",
      "no-implicit-globals": "error",
      "no-unused-vars": ["error", { caughtErrors: "none" }],
    },
  },
  {
    files: ["site/**/*.js"],
    languageOptions: { sourceType: "module", globals: { ...globals.browser } },
  },
  {
    // A classic worker script; the build writes its version and file list.
    files: ["site/sw.js"],
    languageOptions: { sourceType: "script", globals: { ...globals.serviceworker } },
  },
  {
    files: ["tools/**/*.mjs", "tests/**/*.mjs", "*.mjs"],
    languageOptions: { sourceType: "module", globals: { ...globals.node } },
  },
  {
    // The functions these hand to page.evaluate run in the page, beside the
    // core's loader and the accessibility checker the tests add to it.
    files: ["tests/**/*.mjs", "tools/measure.mjs", "tools/screenshot.mjs"],
    languageOptions: {
      globals: { ...globals.node, ...globals.browser, createKelvane: "readonly", axe: "readonly" },
    },
  },
];
