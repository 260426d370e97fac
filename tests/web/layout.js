// The stored layout file read on the tests' side (the page tests, the hosting tests and the
// browser benchmark), on its own so that a wrong place cannot agree with the program's reading.
'use strict';
const fs = require('node:fs');

// { form, controls }: each object { name, className, <property>: value }, values typed
// (quoted texts, integers, true and false).
function readLayout(file) {
  const objects = [];
  for (const raw of fs.readFileSync(file, 'utf8').split('\n')) {
    const line = raw.replace(/^\s+/, '');
    let m;
    if (line.startsWith('#') || line === '') continue;
    if ((m = /^(form|control) (\w+): (\w+)$/.exec(line))) {
      objects.push({ name: m[2], className: m[3] });
    } else if ((m = /^(\w+) = (.*)$/.exec(line))) {
      let value = m[2];
      if (value.startsWith('"')) value = JSON.parse(value);
      else if (/^-?\d+$/.test(value)) value = Number(value);
      else if (value === 'true' || value === 'false') value = value === 'true';
      objects[objects.length - 1][m[1]] = value;
    }
  }
  return { form: objects[0], controls: objects.slice(1) };
}

module.exports = { readLayout };
