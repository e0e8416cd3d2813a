-- A SQLite stand-in for an OnContact database: the tables and columns the OnContact target
-- reads and writes, and no more. Text compares without regard to letter case, as SQL Server's
-- usual collation does. Codes hold 10 characters, ids 16. Statements end with ";" at the end
-- of a line; "--" starts a comment line.

-- Users, groups and their members.
CREATE TABLE onca_user (
  user_code VARCHAR(20) COLLATE NOCASE PRIMARY KEY,
  password_value VARCHAR(40) COLLATE NOCASE,
  job_function_code VARCHAR(10) COLLATE NOCASE,
  active CHAR(1) COLLATE NOCASE DEFAULT 'Y'
);
CREATE TABLE onca_group (
  group_id INTEGER PRIMARY KEY,
  description VARCHAR(60) COLLATE NOCASE,
  active CHAR(1) COLLATE NOCASE DEFAULT 'Y'
);
CREATE TABLE onca_group_user (
  group_id INTEGER,
  user_code VARCHAR(20) COLLATE NOCASE
);

-- Code tables.
CREATE TABLE onca_source (
  source_code VARCHAR(10) COLLATE NOCASE PRIMARY KEY,
  description VARCHAR(60) COLLATE NOCASE,
  active CHAR(1) COLLATE NOCASE DEFAULT 'Y'
);
CREATE TABLE onca_campaign (
  campaign_code VARCHAR(10) COLLATE NOCASE PRIMARY KEY,
  description VARCHAR(60) COLLATE NOCASE,
  active CHAR(1) COLLATE NOCASE DEFAULT 'Y',
  creation_date TIMESTAMP,
  created_by_user_code VARCHAR(20) COLLATE NOCASE
);
CREATE TABLE onca_company_type (
  company_type_code VARCHAR(10) COLLATE NOCASE PRIMARY KEY,
  description VARCHAR(60) COLLATE NOCASE,
  active CHAR(1) COLLATE NOCASE DEFAULT 'Y'
);
CREATE TABLE onca_list (
  list_code VARCHAR(10) COLLATE NOCASE PRIMARY KEY,
  description VARCHAR(60) COLLATE NOCASE,
  active CHAR(1) COLLATE NOCASE DEFAULT 'Y'
);
CREATE TABLE onca_list_subgroup (
  list_code VARCHAR(10) COLLATE NOCASE,
  list_subgroup_code VARCHAR(10) COLLATE NOCASE,
  description VARCHAR(60) COLLATE NOCASE,
  active CHAR(1) COLLATE NOCASE DEFAULT 'Y',
  PRIMARY KEY (list_code, list_subgroup_code)
);
CREATE TABLE onca_phone_type (
  phone_type_code VARCHAR(10) COLLATE NOCASE PRIMARY KEY,
  active CHAR(1) COLLATE NOCASE DEFAULT 'Y'
);
CREATE TABLE onca_salutation (
  salutation_code VARCHAR(10) COLLATE NOCASE PRIMARY KEY,
  active CHAR(1) COLLATE NOCASE DEFAULT 'Y'
);
CREATE TABLE onca_time_zone (
  time_zone_code VARCHAR(10) COLLATE NOCASE PRIMARY KEY,
  active CHAR(1) COLLATE NOCASE DEFAULT 'Y'
);
CREATE TABLE onca_job_function (
  job_function_code VARCHAR(10) COLLATE NOCASE PRIMARY KEY,
  active CHAR(1) COLLATE NOCASE DEFAULT 'Y'
);
CREATE TABLE onca_country (
  country_code VARCHAR(10) COLLATE NOCASE PRIMARY KEY,
  country_code_prefix VARCHAR(5) COLLATE NOCASE,
  country_name VARCHAR(60) COLLATE NOCASE
);
CREATE TABLE onca_zip (
  zip_code VARCHAR(10) COLLATE NOCASE,
  state_code VARCHAR(10) COLLATE NOCASE,
  country_code VARCHAR(10) COLLATE NOCASE,
  county_code VARCHAR(10) COLLATE NOCASE
);
CREATE TABLE onca_county (
  county_code VARCHAR(10) COLLATE NOCASE PRIMARY KEY,
  time_zone_code VARCHAR(10) COLLATE NOCASE
);

-- Companies and their detail rows.
CREATE TABLE oncd_company (
  company_id VARCHAR(16) COLLATE NOCASE PRIMARY KEY,
  company_name_1 VARCHAR(80) COLLATE NOCASE,
  company_name_1_search VARCHAR(80) COLLATE NOCASE,
  company_name_1_soundex VARCHAR(8) COLLATE NOCASE,
  company_type_code VARCHAR(10) COLLATE NOCASE,
  company_status_code VARCHAR(10) COLLATE NOCASE,
  duplicate_check CHAR(1) COLLATE NOCASE,
  web_address VARCHAR(120) COLLATE NOCASE,
  address_line_1 VARCHAR(80) COLLATE NOCASE,
  address_line_2 VARCHAR(80) COLLATE NOCASE,
  city VARCHAR(40) COLLATE NOCASE,
  state_code VARCHAR(10) COLLATE NOCASE,
  zip_code VARCHAR(10) COLLATE NOCASE,
  creation_date TIMESTAMP,
  created_by_user_code VARCHAR(20) COLLATE NOCASE,
  updated_date TIMESTAMP,
  updated_by_user_code VARCHAR(20) COLLATE NOCASE,
  assignment_date TIMESTAMP,
  status_updated_date TIMESTAMP,
  status_updated_by_user_code VARCHAR(20) COLLATE NOCASE
);
CREATE TABLE oncd_company_address (
  company_address_id VARCHAR(16) COLLATE NOCASE PRIMARY KEY,
  company_id VARCHAR(16) COLLATE NOCASE,
  address_type_code VARCHAR(10) COLLATE NOCASE,
  address_line_1 VARCHAR(80) COLLATE NOCASE,
  address_line_2 VARCHAR(80) COLLATE NOCASE,
  address_line_1_soundex VARCHAR(8) COLLATE NOCASE,
  address_line_2_soundex VARCHAR(8) COLLATE NOCASE,
  city VARCHAR(40) COLLATE NOCASE,
  city_soundex VARCHAR(8) COLLATE NOCASE,
  state_code VARCHAR(10) COLLATE NOCASE,
  country_code VARCHAR(10) COLLATE NOCASE,
  zip_code VARCHAR(10) COLLATE NOCASE,
  time_zone_code VARCHAR(10) COLLATE NOCASE,
  primary_flag CHAR(1) COLLATE NOCASE,
  sort_order INTEGER,
  creation_date TIMESTAMP,
  created_by_user_code VARCHAR(20) COLLATE NOCASE,
  updated_date TIMESTAMP,
  updated_by_user_code VARCHAR(20) COLLATE NOCASE
);
CREATE TABLE oncd_company_phone (
  company_phone_id VARCHAR(16) COLLATE NOCASE PRIMARY KEY,
  company_id VARCHAR(16) COLLATE NOCASE,
  phone_type_code VARCHAR(10) COLLATE NOCASE,
  country_code_prefix VARCHAR(5) COLLATE NOCASE,
  area_code VARCHAR(10) COLLATE NOCASE,
  phone_number VARCHAR(30) COLLATE NOCASE,
  extension VARCHAR(10) COLLATE NOCASE,
  active CHAR(1) COLLATE NOCASE,
  sort_order INTEGER,
  primary_flag CHAR(1) COLLATE NOCASE,
  creation_date TIMESTAMP,
  created_by_user_code VARCHAR(20) COLLATE NOCASE,
  updated_date TIMESTAMP,
  updated_by_user_code VARCHAR(20) COLLATE NOCASE
);
CREATE TABLE oncd_company_email (
  company_email_id VARCHAR(16) COLLATE NOCASE PRIMARY KEY,
  company_id VARCHAR(16) COLLATE NOCASE,
  email_type_code VARCHAR(10) COLLATE NOCASE,
  email VARCHAR(120) COLLATE NOCASE,
  active CHAR(1) COLLATE NOCASE,
  primary_flag CHAR(1) COLLATE NOCASE,
  sort_order INTEGER,
  creation_date TIMESTAMP,
  created_by_user_code VARCHAR(20) COLLATE NOCASE,
  updated_date TIMESTAMP,
  updated_by_user_code VARCHAR(20) COLLATE NOCASE
);
CREATE TABLE oncd_company_url (
  company_url_id VARCHAR(16) COLLATE NOCASE PRIMARY KEY,
  company_id VARCHAR(16) COLLATE NOCASE,
  web_address VARCHAR(120) COLLATE NOCASE,
  sort_order INTEGER,
  primary_flag CHAR(1) COLLATE NOCASE,
  creation_date TIMESTAMP,
  created_by_user_code VARCHAR(20) COLLATE NOCASE,
  updated_date TIMESTAMP,
  updated_by_user_code VARCHAR(20) COLLATE NOCASE
);
CREATE TABLE oncd_company_note (
  company_note_id INTEGER PRIMARY KEY,
  company_id VARCHAR(16) COLLATE NOCASE,
  note TEXT,
  creation_date TIMESTAMP,
  created_by_user_code VARCHAR(20) COLLATE NOCASE,
  updated_date TIMESTAMP,
  updated_by_user_code VARCHAR(20) COLLATE NOCASE
);
CREATE TABLE oncd_company_campaign (
  company_campaign_id VARCHAR(16) COLLATE NOCASE PRIMARY KEY,
  company_id VARCHAR(16) COLLATE NOCASE,
  campaign_code VARCHAR(10) COLLATE NOCASE,
  sort_order INTEGER,
  creation_date TIMESTAMP,
  created_by_user_code VARCHAR(20) COLLATE NOCASE,
  updated_date TIMESTAMP,
  updated_by_user_code VARCHAR(20) COLLATE NOCASE
);
CREATE TABLE oncd_company_source (
  company_source_id VARCHAR(16) COLLATE NOCASE PRIMARY KEY,
  company_id VARCHAR(16) COLLATE NOCASE,
  source_code VARCHAR(10) COLLATE NOCASE,
  sort_order INTEGER,
  creation_date TIMESTAMP,
  created_by_user_code VARCHAR(20) COLLATE NOCASE,
  updated_date TIMESTAMP,
  updated_by_user_code VARCHAR(20) COLLATE NOCASE
);
CREATE TABLE oncd_company_list (
  company_list_id VARCHAR(16) COLLATE NOCASE PRIMARY KEY,
  company_id VARCHAR(16) COLLATE NOCASE,
  list_code VARCHAR(10) COLLATE NOCASE,
  list_subgroup_code VARCHAR(10) COLLATE NOCASE,
  sort_order INTEGER,
  creation_date TIMESTAMP,
  created_by_user_code VARCHAR(20) COLLATE NOCASE,
  updated_date TIMESTAMP,
  updated_by_user_code VARCHAR(20) COLLATE NOCASE
);
CREATE TABLE oncd_company_user (
  company_user_id VARCHAR(16) COLLATE NOCASE PRIMARY KEY,
  company_id VARCHAR(16) COLLATE NOCASE,
  user_code VARCHAR(20) COLLATE NOCASE,
  job_function_code VARCHAR(10) COLLATE NOCASE,
  primary_flag CHAR(1) COLLATE NOCASE,
  sort_order INTEGER,
  creation_date TIMESTAMP,
  created_by_user_code VARCHAR(20) COLLATE NOCASE,
  updated_date TIMESTAMP,
  updated_by_user_code VARCHAR(20) COLLATE NOCASE
);

-- Contacts, their link to a company and their detail rows.
CREATE TABLE oncd_contact (
  contact_id VARCHAR(16) COLLATE NOCASE PRIMARY KEY,
  greeting VARCHAR(40) COLLATE NOCASE,
  first_name VARCHAR(40) COLLATE NOCASE,
  middle_name VARCHAR(40) COLLATE NOCASE,
  last_name VARCHAR(40) COLLATE NOCASE,
  suffix VARCHAR(10) COLLATE NOCASE,
  first_name_search VARCHAR(40) COLLATE NOCASE,
  last_name_search VARCHAR(40) COLLATE NOCASE,
  first_name_soundex VARCHAR(4) COLLATE NOCASE,
  last_name_soundex VARCHAR(4) COLLATE NOCASE,
  title VARCHAR(80) COLLATE NOCASE,
  salutation_code VARCHAR(10) COLLATE NOCASE,
  contact_status_code VARCHAR(10) COLLATE NOCASE,
  duplicate_check CHAR(1) COLLATE NOCASE,
  address_line_1 VARCHAR(80) COLLATE NOCASE,
  address_line_2 VARCHAR(80) COLLATE NOCASE,
  city VARCHAR(40) COLLATE NOCASE,
  state_code VARCHAR(10) COLLATE NOCASE,
  zip_code VARCHAR(10) COLLATE NOCASE,
  creation_date TIMESTAMP,
  created_by_user_code VARCHAR(20) COLLATE NOCASE,
  updated_date TIMESTAMP,
  updated_by_user_code VARCHAR(20) COLLATE NOCASE,
  assignment_date TIMESTAMP,
  status_updated_date TIMESTAMP,
  status_updated_by_user_code VARCHAR(20) COLLATE NOCASE
);
CREATE TABLE oncd_contact_company (
  contact_company_id VARCHAR(16) COLLATE NOCASE PRIMARY KEY,
  contact_id VARCHAR(16) COLLATE NOCASE,
  company_id VARCHAR(16) COLLATE NOCASE,
  title VARCHAR(80) COLLATE NOCASE,
  primary_flag CHAR(1) COLLATE NOCASE,
  creation_date TIMESTAMP,
  created_by_user_code VARCHAR(20) COLLATE NOCASE,
  updated_date TIMESTAMP,
  updated_by_user_code VARCHAR(20) COLLATE NOCASE
);
CREATE TABLE oncd_contact_address (
  contact_address_id VARCHAR(16) COLLATE NOCASE PRIMARY KEY,
  contact_id VARCHAR(16) COLLATE NOCASE,
  address_type_code VARCHAR(10) COLLATE NOCASE,
  address_line_1 VARCHAR(80) COLLATE NOCASE,
  address_line_2 VARCHAR(80) COLLATE NOCASE,
  address_line_1_soundex VARCHAR(8) COLLATE NOCASE,
  address_line_2_soundex VARCHAR(8) COLLATE NOCASE,
  city VARCHAR(40) COLLATE NOCASE,
  city_soundex VARCHAR(8) COLLATE NOCASE,
  state_code VARCHAR(10) COLLATE NOCASE,
  country_code VARCHAR(10) COLLATE NOCASE,
  zip_code VARCHAR(10) COLLATE NOCASE,
  time_zone_code VARCHAR(10) COLLATE NOCASE,
  primary_flag CHAR(1) COLLATE NOCASE,
  sort_order INTEGER,
  creation_date TIMESTAMP,
  created_by_user_code VARCHAR(20) COLLATE NOCASE,
  updated_date TIMESTAMP,
  updated_by_user_code VARCHAR(20) COLLATE NOCASE
);
CREATE TABLE oncd_contact_phone (
  contact_phone_id VARCHAR(16) COLLATE NOCASE PRIMARY KEY,
  contact_id VARCHAR(16) COLLATE NOCASE,
  phone_type_code VARCHAR(10) COLLATE NOCASE,
  country_code_prefix VARCHAR(5) COLLATE NOCASE,
  area_code VARCHAR(10) COLLATE NOCASE,
  phone_number VARCHAR(30) COLLATE NOCASE,
  extension VARCHAR(10) COLLATE NOCASE,
  active CHAR(1) COLLATE NOCASE,
  sort_order INTEGER,
  primary_flag CHAR(1) COLLATE NOCASE,
  creation_date TIMESTAMP,
  created_by_user_code VARCHAR(20) COLLATE NOCASE,
  updated_date TIMESTAMP,
  updated_by_user_code VARCHAR(20) COLLATE NOCASE
);
CREATE TABLE oncd_contact_email (
  contact_email_id VARCHAR(16) COLLATE NOCASE PRIMARY KEY,
  contact_id VARCHAR(16) COLLATE NOCASE,
  email_type_code VARCHAR(10) COLLATE NOCASE,
  email VARCHAR(120) COLLATE NOCASE,
  active CHAR(1) COLLATE NOCASE,
  primary_flag CHAR(1) COLLATE NOCASE,
  sort_order INTEGER,
  creation_date TIMESTAMP,
  created_by_user_code VARCHAR(20) COLLATE NOCASE,
  updated_date TIMESTAMP,
  updated_by_user_code VARCHAR(20) COLLATE NOCASE
);
CREATE TABLE oncd_contact_note (
  contact_note_id INTEGER PRIMARY KEY,
  contact_id VARCHAR(16) COLLATE NOCASE,
  note TEXT,
  creation_date TIMESTAMP,
  created_by_user_code VARCHAR(20) COLLATE NOCASE,
  updated_date TIMESTAMP,
  updated_by_user_code VARCHAR(20) COLLATE NOCASE
);
CREATE TABLE oncd_contact_campaign (
  contact_campaign_id VARCHAR(16) COLLATE NOCASE PRIMARY KEY,
  contact_id VARCHAR(16) COLLATE NOCASE,
  campaign_code VARCHAR(10) COLLATE NOCASE,
  sort_order INTEGER,
  creation_date TIMESTAMP,
  created_by_user_code VARCHAR(20) COLLATE NOCASE,
  updated_date TIMESTAMP,
  updated_by_user_code VARCHAR(20) COLLATE NOCASE
);
CREATE TABLE oncd_contact_source (
  contact_source_id VARCHAR(16) COLLATE NOCASE PRIMARY KEY,
  contact_id VARCHAR(16) COLLATE NOCASE,
  source_code VARCHAR(10) COLLATE NOCASE,
  sort_order INTEGER,
  creation_date TIMESTAMP,
  created_by_user_code VARCHAR(20) COLLATE NOCASE,
  updated_date TIMESTAMP,
  updated_by_user_code VARCHAR(20) COLLATE NOCASE
);
CREATE TABLE oncd_contact_list (
  contact_list_id VARCHAR(16) COLLATE NOCASE PRIMARY KEY,
  contact_id VARCHAR(16) COLLATE NOCASE,
  list_code VARCHAR(10) COLLATE NOCASE,
  list_subgroup_code VARCHAR(10) COLLATE NOCASE,
  sort_order INTEGER,
  creation_date TIMESTAMP,
  created_by_user_code VARCHAR(20) COLLATE NOCASE,
  updated_date TIMESTAMP,
  updated_by_user_code VARCHAR(20) COLLATE NOCASE
);
CREATE TABLE oncd_contact_user (
  contact_user_id VARCHAR(16) COLLATE NOCASE PRIMARY KEY,
  contact_id VARCHAR(16) COLLATE NOCASE,
  user_code VARCHAR(20) COLLATE NOCASE,
  job_function_code VARCHAR(10) COLLATE NOCASE,
  primary_flag CHAR(1) COLLATE NOCASE,
  sort_order INTEGER,
  creation_date TIMESTAMP,
  created_by_user_code VARCHAR(20) COLLATE NOCASE,
  updated_date TIMESTAMP,
  updated_by_user_code VARCHAR(20) COLLATE NOCASE
);
