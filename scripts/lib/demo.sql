-- The sample database scripts/run.sh creates once on the demo server.
CREATE DATABASE vexel_demo CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci;
USE vexel_demo;

CREATE TABLE customers (
  id INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  name VARCHAR(100) NOT NULL,
  email VARCHAR(190) NOT NULL UNIQUE,
  country CHAR(2) NOT NULL,
  tier ENUM('basic', 'plus', 'pro') NOT NULL DEFAULT 'basic',
  notes TEXT NULL,
  created_at DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP,
  KEY idx_customers_country (country)
) ENGINE=InnoDB;

CREATE TABLE products (
  id INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  sku VARCHAR(32) NOT NULL UNIQUE,
  title VARCHAR(200) NOT NULL,
  price DECIMAL(10, 2) NOT NULL,
  in_stock BOOLEAN NOT NULL DEFAULT TRUE,
  attributes JSON NULL,
  thumbnail VARBINARY(16) NULL
) ENGINE=InnoDB;

CREATE TABLE orders (
  id INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  customer_id INT UNSIGNED NOT NULL,
  ordered_on DATE NOT NULL,
  status ENUM('open', 'paid', 'shipped', 'cancelled') NOT NULL,
  CONSTRAINT fk_orders_customer FOREIGN KEY (customer_id) REFERENCES customers (id),
  KEY idx_orders_date (ordered_on)
) ENGINE=InnoDB;

CREATE TABLE order_items (
  order_id INT UNSIGNED NOT NULL,
  line SMALLINT UNSIGNED NOT NULL,
  product_id INT UNSIGNED NOT NULL,
  quantity SMALLINT UNSIGNED NOT NULL,
  unit_price DECIMAL(10, 2) NOT NULL,
  PRIMARY KEY (order_id, line),
  CONSTRAINT fk_items_order FOREIGN KEY (order_id) REFERENCES orders (id) ON DELETE CASCADE,
  CONSTRAINT fk_items_product FOREIGN KEY (product_id) REFERENCES products (id)
) ENGINE=InnoDB;

INSERT INTO customers (name, email, country, tier, notes, created_at)
SELECT CONCAT(ELT(1 + seq % 8, 'Ada', 'Björn', 'Chloé', 'Dmitri', 'Eun-ji', 'Farah', 'Gustav', 'Hiro'),
              ' ', ELT(1 + (seq DIV 8) % 7, 'Lovelace', 'Østergaard', 'Martín', 'Nakamura', 'O''Brien', 'Schmidt', 'Zhang')),
       CONCAT('customer', seq, '@example.com'),
       ELT(1 + seq % 6, 'NL', 'DE', 'FR', 'JP', 'US', 'BR'),
       ELT(1 + seq % 3, 'basic', 'plus', 'pro'),
       IF(seq % 5 = 0, NULL, CONCAT('Customer since ', 2010 + seq % 14)),
       TIMESTAMP('2020-01-01') + INTERVAL seq * 7 HOUR
FROM seq_1_to_500;

INSERT INTO products (sku, title, price, in_stock, attributes, thumbnail)
SELECT CONCAT('SKU-', LPAD(seq, 5, '0')),
       CONCAT(ELT(1 + seq % 5, 'Copper', 'Walnut', 'Granite', 'Linen', 'Glass'), ' ',
              ELT(1 + seq % 4, 'lamp', 'chair', 'bowl', 'shelf'), ' #', seq),
       ROUND(5 + (seq * 37) % 400 + (seq % 100) / 100, 2),
       seq % 9 <> 0,
       IF(seq % 4 = 0, NULL, JSON_OBJECT('color', ELT(1 + seq % 3, 'red', 'green', 'blue'), 'weight_g', 100 + seq)),
       IF(seq % 3 = 0, UNHEX(MD5(seq)), NULL)
FROM seq_1_to_200;

INSERT INTO orders (customer_id, ordered_on, status)
SELECT 1 + (seq * 7) % 500,
       DATE('2023-01-01') + INTERVAL seq % 700 DAY,
       ELT(1 + seq % 4, 'open', 'paid', 'shipped', 'cancelled')
FROM seq_1_to_3000;

INSERT INTO order_items (order_id, line, product_id, quantity, unit_price)
SELECT o.seq, l.seq, 1 + (o.seq * 13 + l.seq * 29) % 200, 1 + (o.seq + l.seq) % 5, 0
FROM seq_1_to_3000 o JOIN seq_1_to_3 l;
UPDATE order_items i JOIN products p ON p.id = i.product_id SET i.unit_price = p.price;

CREATE VIEW order_totals AS
SELECT o.id AS order_id, c.name AS customer, o.ordered_on, o.status,
       SUM(i.quantity * i.unit_price) AS total
FROM orders o
JOIN customers c ON c.id = o.customer_id
JOIN order_items i ON i.order_id = o.id
GROUP BY o.id, c.name, o.ordered_on, o.status;
